// A window of one colour that fills the compositor's output, to lie behind the program under
// test: a desktop of its own colour, where a compositor's own may be black, so that a window
// that lets the desktop through shows it. It runs until it is killed. Once the desktop has shown
// it maximised, it prints the scale that the desktop gives its windows, "scale <framebuffer
// pixels per window unit>", the framebuffer's width over the window's, and again whenever that
// changes.
#include <GLFW/glfw3.h>

#include <cstdio>

int main() {
    if (glfwInit() != GLFW_TRUE) {
        return 1;
    }
    constexpr int askedWidth = 640;
    constexpr int askedHeight = 480;
    GLFWwindow* window = glfwCreateWindow(askedWidth, askedHeight, "Backdrop", nullptr, nullptr);
    if (window == nullptr) {
        return 1;
    }
    glfwMakeContextCurrent(window);
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    // It draws only when its framebuffer changes size or the compositor asks: a desktop
    // session's backdrop that drew all the time would take the processor from the tests.
    static bool refreshRequested = true;
    glfwSetWindowRefreshCallback(window, [](GLFWwindow*) { refreshRequested = true; });
    // The first buffer is made at the size asked for, whatever size the compositor gives the
    // window while it is made (a kiosk gives it all its output at once), so the first frame
    // counts as drawn at that size: where the window has another, the next frame fills it.
    int drawnWidth = 0;
    int drawnHeight = 0;
    bool drawn = false;
    bool maximised = false;
    bool shown = false;
    double scale = 0;
    while (glfwWindowShouldClose(window) == GLFW_FALSE) {
        int width = 0;
        int height = 0;
        int framebufferWidth = 0;
        int framebufferHeight = 0;
        glfwGetWindowSize(window, &width, &height);
        glfwGetFramebufferSize(window, &framebufferWidth, &framebufferHeight);
        // Some compositors pass over the request while the window is new, so it is repeated
        // until the window has grown; never after that, since a compositor may raise a window
        // that asks.
        maximised = maximised || width > askedWidth;
        if (!maximised) {
            glfwMaximizeWindow(window);
        } else if (!shown && drawn && drawnWidth == framebufferWidth &&
                   drawnHeight == framebufferHeight) {
            // A Wayland compositor tells a window the scale of the output it shows it on once it
            // shows it. The next swap returns only once the compositor has answered the frame
            // drawn at the maximised size (the frame callback that a swap interval of 1 waits
            // for), having sent the output's scale before that answer.
            glClear(GL_COLOR_BUFFER_BIT);
            glfwSwapBuffers(window);
            glfwPollEvents();
            shown = true;
            continue;
        } else if (const double now = static_cast<double>(framebufferWidth) / width;
                   shown && now != scale) {
            scale = now;
            std::printf("scale %g\n", scale);
            std::fflush(stdout);
        }
        if (refreshRequested || framebufferWidth != drawnWidth ||
            framebufferHeight != drawnHeight) {
            refreshRequested = false;
            drawnWidth = drawn ? framebufferWidth : askedWidth;
            drawnHeight = drawn ? framebufferHeight : askedHeight;
            drawn = true;
            glViewport(0, 0, framebufferWidth, framebufferHeight);
            glClear(GL_COLOR_BUFFER_BIT);
            glfwSwapBuffers(window);
        }
        glfwWaitEventsTimeout(0.1);
    }
    glfwTerminate();
    return 0;
}
