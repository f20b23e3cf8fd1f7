#include "app/callbacks.h"

#include "app/event_wait.h"

#include <cstdio>

namespace {

// The first frame is due before any event has arrived.
bool frameRequested = true;

void request_frame() {
    frameRequested = true;
    wake_event_wait();
}

// The framebuffer size that the viewport covers.
int viewportWidth = 0;
int viewportHeight = 0;

} // namespace

void error_callback(int /*errorCode*/, const char* description) {
    // One line each, in one write: GLFW's descriptions carry no end of line, and one failure
    // often brings several (initialisation's reason, then each call refused after it).
    std::fprintf(stderr, "%s\n", description);
}

void key_callback(GLFWwindow* window, int key, int /*scancode*/, int action, int /*mods*/) {
    if (action != GLFW_RELEASE && key == GLFW_KEY_ESCAPE) {
        glfwSetWindowShouldClose(window, GLFW_TRUE);
    }
}

void framebuffer_size_callback(GLFWwindow* /*window*/, int width, int height) {
    set_viewport(width, height);
    request_frame();
}

void set_viewport(int width, int height) {
    glViewport(0, 0, width, height);
    viewportWidth = width;
    viewportHeight = height;
}

bool fit_viewport_to_framebuffer(GLFWwindow* window) {
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(window, &width, &height);
    if (width == viewportWidth && height == viewportHeight) {
        return false;
    }
    set_viewport(width, height);
    // Setting the flag is enough here: the main loop calls this itself, while awake, so there is
    // no wait to end.
    frameRequested = true;
    return true;
}

void window_refresh_callback(GLFWwindow* /*window*/) {
    request_frame();
}

bool take_frame_request() {
    const bool requested = frameRequested;
    frameRequested = false;
    return requested;
}
