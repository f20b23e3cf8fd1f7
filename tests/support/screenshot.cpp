/*
 * Reads, cuts and compares captures held as one packed array of rows without padding, top row
 * first. probe_rect fetches each pixel through Screenshot::at, judges it with colours_match and
 * words a mismatch with describe.
 */
#include "tests/support/screenshot.h"

#include <cstdlib>
#include <stdexcept>

Rgb Screenshot::at(int x, int y) const {
    // In a capture 4 wide, pixel (1, 2) starts at (2 * 4 + 1) * 3 = 27. Nothing checks the range,
    // so the caller must stay inside.
    const std::size_t offset = (static_cast<std::size_t>(y) * width + x) * 3;
    return {pixels[offset], pixels[offset + 1], pixels[offset + 2]};
}

Screenshot Screenshot::crop(int x, int y, int cropWidth, int cropHeight) const {
    if (x < 0 || y < 0 || cropWidth < 0 || cropHeight < 0 || x + cropWidth > width ||
        y + cropHeight > height) {
        throw std::out_of_range("crop outside the screenshot");
    }
    Screenshot part{cropWidth, cropHeight, {}};
    part.pixels.reserve(std::size_t{3} * cropWidth * cropHeight);
    for (int row = y; row < y + cropHeight; ++row) {
        // Copies a row at a time, since the part's rows lie `width` pixels apart in the source.
        const auto start = pixels.begin() + (static_cast<std::ptrdiff_t>(row) * width + x) * 3;
        part.pixels.insert(part.pixels.end(), start, start + std::ptrdiff_t{3} * cropWidth);
    }
    return part;
}

std::string describe(Rgb colour) {
    return "(" + std::to_string(colour.r) + ", " + std::to_string(colour.g) + ", " +
           std::to_string(colour.b) + ")";
}

bool colours_match(Rgb actual, Rgb expected, int tolerance) {
    // The tolerance is inclusive: with 5, a channel of 250 matches 255 but 249 does not.
    return std::abs(actual.r - expected.r) <= tolerance &&
           std::abs(actual.g - expected.g) <= tolerance &&
           std::abs(actual.b - expected.b) <= tolerance;
}

std::optional<std::string> probe_rect(const Screenshot& shot, int x0, int y0, int x1, int y1,
                                      Rgb expected, int tolerance) {
    // Goes row by row, so the mismatch reported is the leftmost in the topmost differing row. An
    // empty rectangle passes.
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const Rgb actual = shot.at(x, y);
            if (!colours_match(actual, expected, tolerance)) {
                return "at (" + std::to_string(x) + ", " + std::to_string(y) + "): expected " +
                       describe(expected) + ", observed " + describe(actual);
            }
        }
    }
    return std::nullopt;
}
