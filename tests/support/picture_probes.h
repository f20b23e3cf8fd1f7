#pragma once

// Probes of what the program shows: the square with its picture in a capture of the window's
// client area, in the manner of a draw, read back and compare test.
#include "tests/support/screenshot.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Where the square lands in a client area of the given size, in capture pixels (top row 0):
// the vertex table puts its corners at -0.8 and 0.8, a tenth of the way in from every edge,
// and OpenGL fills the pixels whose centres lie inside.
struct SquareRect {
    int left, top, right, bottom; // right and bottom exclusive
};

SquareRect square_in(int width, int height);

// A picture as the program must show it: the file's first row along the square's lower edge.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // three bytes a texel, the file's first row first

    Rgb texel(int column, int row) const; // wraps around, as the texture repeats
};

// Reads a BMP file with the program's own reader; throws when it cannot be read.
Picture load_picture(const std::string& path);

// A BMP file of four coloured quadrants (red lower left, green lower right, blue upper left,
// white upper right), so that a flip or a mirror shows at once.
std::string quadrant_bmp_file();

// Black everywhere outside the square, and no black pixel along its four edges, so that its
// extent is right to the pixel (the pictures used here have no black in them). A capture that a
// compositor resampled to a size of its own blends each pixel with its neighbours: `blend` is
// the width of the ring along the square and along the client area's border where the margin
// may take on colours from the other side.
std::optional<std::string> probe_square_extent(const Screenshot& clientArea, int blend = 0);

// The square's extent, then a grid of samples across it against the picture. Filtering blends
// neighbouring texels, so each sample must lie within the channel range of the texels around
// the point that the pixel's centre maps to, give or take the slack.
std::optional<std::string> probe_picture(const Screenshot& clientArea, const Picture& picture,
                                         double texelRadius, int slack);

// The square's extent, and every pixel in it the given colour.
std::optional<std::string> probe_uniform_square(const Screenshot& clientArea, Rgb colour,
                                                int tolerance);

// The interiors of the four quadrants of the quadrant picture in the client area.
std::optional<std::string> probe_quadrants(const Screenshot& clientArea, int blend = 0);

// Whether the client area shows a square of the right extent yet.
bool square_drawn(const Screenshot& clientArea);

// A client area found in a larger capture: where its top left pixel lies, and its pixels.
struct ClientArea {
    int x = 0;
    int y = 0;
    Screenshot pixels;
};

// Finds a client area of the given size inside a larger capture (a whole screen, or a window
// with its frame) by the square drawn in it.
std::optional<ClientArea> locate_client_area(const Screenshot& shot, int width, int height);
// The same, cut out.
std::optional<Screenshot> find_client_area(const Screenshot& shot, int width, int height);
