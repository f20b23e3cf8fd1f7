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

} // namespace

void error_callback(int /*errorCode*/, const char* description) {
    std::fputs(description, stderr);
}

void key_callback(GLFWwindow* window, int key, int /*scancode*/, int action, int /*mods*/) {
    if (action != GLFW_RELEASE && key == GLFW_KEY_ESCAPE) {
        glfwSetWindowShouldClose(window, GLFW_TRUE);
    }
}

void framebuffer_size_callback(GLFWwindow* /*window*/, int width, int height) {
    glViewport(0, 0, width, height);
    request_frame();
}

void window_refresh_callback(GLFWwindow* /*window*/) {
    request_frame();
}

bool take_frame_request() {
    const bool requested = frameRequested;
    frameRequested = false;
    return requested;
}
