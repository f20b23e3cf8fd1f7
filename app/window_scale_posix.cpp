#include "app/window_scale.h"

// The window system scales the window where it scales the desktop.
void hint_window_scale() {}
