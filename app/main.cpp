// Quillmoss: opens a window, reports the OpenGL driver, and draws a texture-mapped square
// whenever a window event arrives, until Escape or the close control ends it.
#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "app/callbacks.h"
#include "app/driver_info.h"
#include "app/gl_error_report.h"
#include "app/gl_requirements.h"
#include "app/scene.h"

#include <cstdio>

int main() {
    glfwSetErrorCallback(error_callback);
    glfwInit(); // a failure shows up as a window that cannot be made

    GLFWwindow* window = glfwCreateWindow(800, 600, "Quillmoss", nullptr, nullptr);
    if (window == nullptr) {
        std::printf("Failed to create GLFW window!\n");
        glfwTerminate();
        return -1;
    }
    glfwMakeContextCurrent(window);
    // The result is not decisive: some sessions report an error although every entry point
    // loaded, so the version and the entry points themselves are checked below.
    glewInit();

    print_driver_info();
    if (!gl_requirements_met()) {
        glfwTerminate();
        return -1;
    }

    glfwSetFramebufferSizeCallback(window, framebuffer_size_callback);
    glfwSetKeyCallback(window, key_callback);
    glViewport(0, 0, 800, 600);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);

    setup_scene();
    while (!glfwWindowShouldClose(window)) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw_scene();
        report_gl_errors();
        glfwSwapBuffers(window);
        glfwWaitEvents(); // sleeps until the next event, so an idle window costs nothing
    }

    glfwTerminate();
    return 0;
}
