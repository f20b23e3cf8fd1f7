// GLFW 3.4 names a Wayland window's app_id and an X11 window's WM_CLASS.
#include "app/window_identity.h"

#include <GLFW/glfw3.h>

void hint_window_identity() {
    glfwWindowHintString(GLFW_WAYLAND_APP_ID, desktopEntryId);
    glfwWindowHintString(GLFW_X11_CLASS_NAME, x11ClassName);
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, desktopEntryId);
}
