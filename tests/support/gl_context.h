#pragma once

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "tests/support/x_server.h"

#include <gtest/gtest.h>

#include <memory>

// A test with a current OpenGL context from a hidden window on a private X server of its own.
class GlContextTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<PrivateXServer> xServer;
    GLFWwindow* window = nullptr;
};
