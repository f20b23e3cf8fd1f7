// GLFW 3.3 names an X11 window's WM_CLASS, and has no hint for a Wayland window's app_id: its
// Wayland windows have none.
#include "app/window_identity.h"

#include <GLFW/glfw3.h>

void hint_window_identity() {
    glfwWindowHintString(GLFW_X11_CLASS_NAME, x11ClassName);
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, desktopEntryId);
}
