/*
 * Sets one GLFW hint, which applies to windows created afterwards.
 */
#include "app/window_scale.h"

#include <GLFW/glfw3.h>

void hint_window_scale() {
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
}
