/*
 * Hands the whole job to the scalar loop.
 */
#include "image/channel_swap.h"

void rgb_from_bgr(std::uint8_t* pixels, std::size_t numPixels) {
    rgb_from_bgr_scalar(pixels, numPixels);
}
