#pragma once

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <gtest/gtest.h>

// A test with a current OpenGL context from a hidden window on the X server named by DISPLAY.
class GlContextTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    GLFWwindow* window = nullptr;
};
