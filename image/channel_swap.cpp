/*
 * Swaps the outer two bytes of each pixel and leaves the middle one.
 */
#include "image/channel_swap.h"

#include <utility>

void rgb_from_bgr_scalar(std::uint8_t* pixels, std::size_t numPixels) {
    for (std::uint8_t* end = pixels + 3 * numPixels; pixels != end; pixels += 3) {
        std::swap(pixels[0], pixels[2]);
    }
}
