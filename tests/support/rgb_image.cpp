/*
 * Reads pixels from a packed picture and compares them with expected colours, reporting the first
 * mismatch as text.
 */
#include "tests/support/rgb_image.h"

#include <cstdlib>

Rgb RgbImage::at(int x, int y) const {
    // In a picture 4 pixels wide, (1, 2) starts at byte (2 * 4 + 1) * 3 = 27. Nothing checks the
    // range here, so x and y must lie inside the picture.
    const std::size_t offset = (static_cast<std::size_t>(y) * width + x) * 3;
    return {pixels[offset], pixels[offset + 1], pixels[offset + 2]};
}

std::string describe(Rgb colour) {
    return "(" + std::to_string(colour.r) + ", " + std::to_string(colour.g) + ", " +
           std::to_string(colour.b) + ")";
}

bool colours_match(Rgb actual, Rgb expected, int tolerance) {
    return std::abs(actual.r - expected.r) <= tolerance &&
           std::abs(actual.g - expected.g) <= tolerance &&
           std::abs(actual.b - expected.b) <= tolerance;
}

std::optional<std::string> probe_rect(const RgbImage& image, int x0, int y0, int x1, int y1,
                                      Rgb expected, int tolerance) {
    // Rows are scanned from the top, each from the left; an empty rectangle counts as a match.
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const Rgb actual = image.at(x, y);
            if (!colours_match(actual, expected, tolerance)) {
                return "at (" + std::to_string(x) + ", " + std::to_string(y) + "): expected " +
                       describe(expected) + ", observed " + describe(actual);
            }
        }
    }
    return std::nullopt;
}
