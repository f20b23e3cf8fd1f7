// A page's canvas is known by the page (its title and icon), and GLFW before 3.3 names no
// window: nothing to hint.
#include "app/window_identity.h"

void hint_window_identity() {}
