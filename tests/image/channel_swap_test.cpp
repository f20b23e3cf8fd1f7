/*
 * Checks the in-place swap of the first and third byte of each pixel, holding rgb_from_bgr and
 * rgb_from_bgr_scalar against a swap written out in the test, then pins the direction with one red
 * pixel.
 */
#include "image/channel_swap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(RgbFromBgr, EveryLengthMatchesAPlainSwap) {
    // Lengths around the vector width of 16 pixels, with a guard byte behind the pixels.
    for (std::size_t numPixels = 0; numPixels <= 70; ++numPixels) {
        std::vector<std::uint8_t> bytes(3 * numPixels + 1);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // Steps of 7 modulo 256 make all bytes of a buffer differ, 211 at the longest, so a
            // missed or misplaced swap shows.
            bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
        }
        std::vector<std::uint8_t> expected = bytes;
        for (std::size_t p = 0; p < numPixels; ++p) {
            std::swap(expected[3 * p], expected[3 * p + 2]);
        }
        std::vector<std::uint8_t> scalar = bytes;
        rgb_from_bgr(bytes.data(), numPixels);
        rgb_from_bgr_scalar(scalar.data(), numPixels);
        EXPECT_EQ(bytes, expected) << numPixels << " pixels";
        EXPECT_EQ(scalar, expected) << numPixels << " pixels, scalar";
    }
}

TEST(RgbFromBgr, PureRedArrivesAsRed) {
    std::uint8_t pixel[3] = {0x00, 0x00, 0xFF};
    rgb_from_bgr(pixel, 1);
    EXPECT_EQ(pixel[0], 0xFF);
    EXPECT_EQ(pixel[1], 0x00);
    EXPECT_EQ(pixel[2], 0x00);
}

} // namespace
