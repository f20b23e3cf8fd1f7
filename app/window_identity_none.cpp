// A page's canvas is known by the page, its title and icon: nothing to hint.
#include "app/window_identity.h"

void hint_window_identity() {}
