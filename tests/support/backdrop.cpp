// A window of one colour that fills the compositor's output, to lie behind the program under
// test: a desktop of its own colour, where a compositor's own may be black, so that a window
// that lets the desktop through shows it. It runs until it is killed. Once maximised it prints
// the scale that the desktop gives its windows, "scale <framebuffer pixels per window unit>",
// the framebuffer's width over the window's, and again whenever that changes.
#include <GLFW/glfw3.h>

#include <cstdio>

int main() {
    if (glfwInit() != GLFW_TRUE) {
        return 1;
    }
    GLFWwindow* window = glfwCreateWindow(640, 480, "Backdrop", nullptr, nullptr);
    if (window == nullptr) {
        return 1;
    }
    glfwMakeContextCurrent(window);
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    bool maximised = false;
    double scale = 0;
    while (glfwWindowShouldClose(window) == GLFW_FALSE) {
        // Some compositors pass over the request while the window is new, so it is repeated
        // until the window has grown; never after that, since a compositor may raise a window
        // that asks.
        int width = 0;
        int height = 0;
        glfwGetWindowSize(window, &width, &height);
        maximised = maximised || width > 640;
        if (!maximised) {
            glfwMaximizeWindow(window);
        } else {
            int framebufferWidth = 0;
            glfwGetFramebufferSize(window, &framebufferWidth, &height);
            const double now = static_cast<double>(framebufferWidth) / width;
            if (now != scale) {
                scale = now;
                std::printf("scale %g\n", scale);
                std::fflush(stdout);
            }
        }
        glClear(GL_COLOR_BUFFER_BIT);
        glfwSwapBuffers(window);
        glfwWaitEventsTimeout(0.1);
    }
    glfwTerminate();
    return 0;
}
