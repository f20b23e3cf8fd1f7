/*
 * Turns an xwd dump into rows of red, green and blue bytes. The dump is a header, a colour map and
 * then the pixel lines; the header fields give the place of the other two, the byte order and the
 * masks that pick each channel out of a pixel. The length is checked before the header is read,
 * and again before the pixels are.
 */
#include "tests/support/xwd_file.h"

#include <cstdint>
#include <stdexcept>

namespace {

// The header is 25 big-endian 32-bit fields, then the window name.
enum XwdField {
    // Values count 32-bit fields, not bytes: BitsPerPixel, 11, starts at byte 44.
    HeaderSize = 0,
    PixmapFormat = 2,
    Width = 4,
    Height = 5,
    ByteOrder = 7,
    BitsPerPixel = 11,
    BytesPerLine = 12,
    RedMask = 14,
    GreenMask = 15,
    BlueMask = 16,
    NumColours = 19,
    NumFields = 25,
};

std::uint32_t big_endian_field(const std::string& data, int index) {
    // The cast to an unsigned byte stops values from 0x80 up being sign-extended where char is
    // signed.
    const auto byte = [&](int i) { return static_cast<std::uint8_t>(data[index * 4 + i]); };
    return std::uint32_t{byte(0)} << 24 | std::uint32_t{byte(1)} << 16 |
           std::uint32_t{byte(2)} << 8 | std::uint32_t{byte(3)};
}

int channel(std::uint32_t pixel, std::uint32_t mask) {
    int shift = 0;
    // Shifts the mask down to its lowest set bit. For pixel 0x123456 and mask 0xFF00 the shift is
    // 8 and the result 0x34. A zero mask would loop for ever without the first test; it yields 0.
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return static_cast<int>((pixel >> shift) & mask);
}

} // namespace

Screenshot parse_xwd(const std::string& xwd) {
    if (xwd.size() < NumFields * 4) {
        throw std::runtime_error("xwd dump too short");
    }
    const auto field = [&](int index) { return big_endian_field(xwd, index); };
    if (field(PixmapFormat) != 2 || (field(BitsPerPixel) != 32 && field(BitsPerPixel) != 24)) {
        throw std::runtime_error("xwd dump is not a 24-bit or 32-bit ZPixmap");
    }
    Screenshot shot;
    shot.width = static_cast<int>(field(Width));
    shot.height = static_cast<int>(field(Height));
    const std::size_t bytesPerLine = field(BytesPerLine);
    // Pixels of 4 bytes, or of 3 while a client (a nested compositor) holds the server's
    // 24-bit pixmap format; each line may be padded beyond its pixels.
    const std::size_t bytesPerPixel = field(BitsPerPixel) / 8;
    // HeaderSize already includes the window name, and each colour map entry takes 12 bytes: a
    // header of 107 bytes and 256 colours put the pixels at 107 + 3072 = 3179.
    const std::size_t start = field(HeaderSize) + std::size_t{field(NumColours)} * 12;
    if (xwd.size() < start + bytesPerLine * shot.height) {
        throw std::runtime_error("xwd dump ends inside its pixels");
    }
    // Applies to the pixels alone; the header fields are big-endian either way.
    const bool mostSignificantFirst = field(ByteOrder) == 1;
    shot.pixels.reserve(std::size_t{3} * shot.width * shot.height);
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            // With 3-byte pixels and 16-byte lines, the pixel at x = 2, y = 1 starts 16 + 6 = 22
            // bytes after the first.
            const std::size_t at = start + y * bytesPerLine + bytesPerPixel * x;
            std::uint32_t pixel = 0;
            for (std::size_t i = 0; i < bytesPerPixel; ++i) {
                const std::uint32_t b = static_cast<std::uint8_t>(xwd[at + i]);
                // The bytes 12 34 56 with the most significant first, or 56 34 12 otherwise, both
                // give 0x123456.
                pixel |= mostSignificantFirst ? b << (8 * (bytesPerPixel - 1 - i)) : b << (8 * i);
            }
            shot.pixels.push_back(static_cast<std::uint8_t>(channel(pixel, field(RedMask))));
            shot.pixels.push_back(static_cast<std::uint8_t>(channel(pixel, field(GreenMask))));
            shot.pixels.push_back(static_cast<std::uint8_t>(channel(pixel, field(BlueMask))));
        }
    }
    return shot;
}
