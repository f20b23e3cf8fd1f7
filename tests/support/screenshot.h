#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Rgb {
    int r;
    int g;
    int b;
};

// A capture of the screen or of a window, three bytes a pixel, with its top row first: the
// opposite of a BMP file's and a BitmapImage's row order.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    Rgb at(int x, int y) const;
    // The part of the capture whose top left pixel is (x, y); it must lie inside.
    Screenshot crop(int x, int y, int cropWidth, int cropHeight) const;
};

std::string describe(Rgb colour);

// Checks every pixel of the rectangle [x0, x1) x [y0, y1) against the expected colour, each
// channel within the tolerance. Returns a description of the first mismatch, if any.
std::optional<std::string> probe_rect(const Screenshot& shot, int x0, int y0, int x1, int y1,
                                      Rgb expected, int tolerance);
bool colours_match(Rgb actual, Rgb expected, int tolerance);
