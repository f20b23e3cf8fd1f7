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

// A picture with its top row first, three bytes a pixel.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    Rgb at(int x, int y) const;
};

std::string describe(Rgb colour);

// Checks every pixel of the rectangle [x0, x1) x [y0, y1) against the expected colour, each
// channel within the tolerance. Returns a description of the first mismatch, if any.
std::optional<std::string> probe_rect(const RgbImage& image, int x0, int y0, int x1, int y1,
                                      Rgb expected, int tolerance);
bool colours_match(Rgb actual, Rgb expected, int tolerance);
