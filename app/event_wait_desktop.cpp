#include "app/event_wait.h"

void wait_for_events(GLFWwindow* /*window*/) {
    glfwWaitEvents();
}

void wake_event_wait() {}
