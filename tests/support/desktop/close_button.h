#pragma once

// Where a title bar's close button is, found in a capture of the screen as a user finds it: by
// its look.
#include "tests/support/picture_probes.h"
#include "tests/support/screenshot.h"

#include <optional>

// Whether a colour is the backdrop's (magenta, which no title bar or picture holds), or the
// backdrop darkened by a window's shadow.
bool backdrop_shows(Rgb colour);

struct ScreenPoint {
    int x;
    int y;
};

// The middle of the close button of the title bar above a client area, on the screen: the
// rightmost mark drawn in that bar. Empty when no title bar is there.
std::optional<ScreenPoint> find_close_button(const Screenshot& screen, const ClientArea& window);
