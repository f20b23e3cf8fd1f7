#pragma once

#include <cstddef>
#include <cstdint>

// Turns pixels of three bytes from blue, green, red into red, green, blue, in place. The build
// chooses it by the target processor: image/channel_swap_x86.cpp or channel_swap_portable.cpp.
void rgb_from_bgr(std::uint8_t* pixels, std::size_t numPixels);

// The portable version that rgb_from_bgr falls back on where no vector version applies.
void rgb_from_bgr_scalar(std::uint8_t* pixels, std::size_t numPixels);
