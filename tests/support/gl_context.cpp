/*
 * Builds one hidden OpenGL context for a test: the X server comes first, then GLFW, the window and
 * GLEW, each step needing the one before.
 */
#include "tests/support/gl_context.h"

#include <cstdio>

namespace {

void print_glfw_error(int /*errorCode*/, const char* description) {
    std::fprintf(stderr, "GLFW: %s\n", description);
}

} // namespace

void GlContextTest::SetUp() {
    xServer = std::make_unique<PrivateXServer>();
    xServer->direct_this_process();
    glfwSetErrorCallback(print_glfw_error);
    ASSERT_EQ(glfwInit(), GLFW_TRUE) << xServer->state();
    // Hints shape only windows created after them, so this precedes glfwCreateWindow.
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    window = glfwCreateWindow(800, 600, "Quillmoss test", nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    glfwMakeContextCurrent(window);
    glewInit();
    ASSERT_NE(glCreateShader, nullptr) << "the context offers no shaders";
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

void GlContextTest::TearDown() {
    glfwTerminate();
}
