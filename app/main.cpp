// Quillmoss: opens a window, reports the OpenGL driver, and draws a texture-mapped square
// whenever the window needs its contents, until Escape or the close control ends it.
#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "app/callbacks.h"
#include "app/console_output.h"
#include "app/driver_info.h"
#include "app/event_wait.h"
#include "app/gl_error_report.h"
#include "app/gl_requirements.h"
#include "app/program_end.h"
#include "app/scene.h"
#include "app/standard_streams.h"
#include "app/window_identity.h"
#include "app/window_scale.h"

#include <cstdio>

int main() {
    secure_standard_streams();
    flush_stdout_by_line();
    glfwSetErrorCallback(error_callback);
    glfwInit(); // a failure shows up as a window that cannot be made

    // A framebuffer without alpha: compositors that blend windows by their alpha would
    // otherwise show the desktop through the cleared margin and through any pixel that a
    // shader writes with an alpha below 1.
    glfwWindowHint(GLFW_ALPHA_BITS, 0);
    hint_window_scale();
    // Names that tie the window to the program's desktop entry, so that the desktop shows it
    // with the entry's name and icon rather than as an unknown window.
    hint_window_identity();

    GLFWwindow* window = glfwCreateWindow(800, 600, "Quillmoss", nullptr, nullptr);
    if (window == nullptr) {
        std::printf("Failed to create GLFW window!\n");
        glfwTerminate();
        return end_program(-1);
    }
    glfwMakeContextCurrent(window);
    // The result is not decisive: some sessions report an error although every entry point
    // loaded, so the version and the entry points themselves are checked below.
    glewInit();

    print_driver_info();
    if (!gl_requirements_met()) {
        glfwTerminate();
        return end_program(-1);
    }

    glfwSetFramebufferSizeCallback(window, framebuffer_size_callback);
    glfwSetKeyCallback(window, key_callback);
    glfwSetWindowRefreshCallback(window, window_refresh_callback);
    // The first buffer is made at the window's size in pixels, whatever scale the compositor
    // tells the window while it is made, so the first frame covers that.
    set_viewport(800, 600);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);

    setup_scene();
    // Whether events have come since the first frame. A Wayland window enters an output, and
    // learns its scale, only once its first frame is shown; the compositor's answer to that
    // frame is among the events, and GLFW does not say which, so any event counts.
    bool eventsSinceFirstFrame = false;
    while (!glfwWindowShouldClose(window)) {
        // Only a new size or the window system's request calls for a frame. Every other event,
        // a compositor's note that the last frame is shown among them, wakes the loop without
        // drawing, so that the loop does not turn into one frame after another.
        if (take_frame_request()) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            draw_scene();
            report_gl_errors();
            glfwSwapBuffers(window);
        }
        // A framebuffer that changed size without a size event gets its frame at once where its
        // size is sure to suit the window's scale. A window that was told no scale while it was
        // made learns its output's scale in the answer to its first frame, and a compositor may
        // end the connection over a buffer that the scale does not divide.
        if ((eventsSinceFirstFrame || window_scale_told(window)) &&
            fit_viewport_to_framebuffer(window)) {
            continue;
        }
        wait_for_events(window); // sleeps until the next event, so an idle window costs nothing
        eventsSinceFirstFrame = true;
    }

    glfwTerminate();
    return end_program(0);
}
