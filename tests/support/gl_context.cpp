#include "tests/support/gl_context.h"

#include <cstdio>
#include <cstdlib>

namespace {

void print_glfw_error(int /*errorCode*/, const char* description) {
    std::fprintf(stderr, "GLFW: %s\n", description);
}

} // namespace

void GlContextTest::SetUp() {
    // GLFW 3.4 would take a desktop's own Wayland session over the X server named by DISPLAY.
    setenv("XDG_SESSION_TYPE", "x11", 1);
    unsetenv("WAYLAND_DISPLAY");
    glfwSetErrorCallback(print_glfw_error);
    ASSERT_EQ(glfwInit(), GLFW_TRUE) << "these tests need an X server in DISPLAY";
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
