/*
 * Sleeps in glfwWaitEvents, which runs the callbacks itself, so waking needs no work here.
 */
#include "app/event_wait.h"

void wait_for_events(GLFWwindow* /*window*/) {
    glfwWaitEvents();
}

void wake_event_wait() {}

bool window_scale_told(GLFWwindow* window) {
    float xScale = 1;
    float yScale = 1;
    glfwGetWindowContentScale(window, &xScale, &yScale);
    return xScale != 1 || yScale != 1;
}
