#pragma once

// Writes 24-bit BMP files, with any header field set at will, for the picture generator and
// for test fixtures.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace bmp_writer {

struct Header {
    std::int32_t pixelOffset = 54; // bfOffBits
    std::int32_t infoSize = 40;    // biSize
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t bitsPerPixel = 24;
    std::uint32_t compression = 0;
};

inline void put_little_endian(std::string& bytes, std::size_t at, std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

// The length of the file that a header describes: its headers and the uncompressed rows it
// claims, each a multiple of 4 bytes; a claim beyond what 32 bits hold gives their largest.
inline std::uint32_t described_file_size(const Header& header, std::int64_t headerBytes) {
    const std::int64_t rowBytes =
        (std::abs(std::int64_t{header.width}) * header.bitsPerPixel + 31) / 32 * 4;
    const std::int64_t size = headerBytes + rowBytes * std::abs(std::int64_t{header.height});
    return static_cast<std::uint32_t>(std::min<std::int64_t>(size, UINT32_MAX));
}

// The headers, padded with zero bytes up to the pixel offset. The compression field is written
// only when the info header is large enough to hold it.
inline std::string header_bytes(const Header& header) {
    const std::int64_t fieldBytes = header.infoSize >= 40 ? 34 : 30;
    std::string bytes(
        static_cast<std::size_t>(std::max<std::int64_t>(fieldBytes, header.pixelOffset)), '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    put_little_endian(bytes, 2, described_file_size(header, bytes.size()), 4);
    put_little_endian(bytes, 10, static_cast<std::uint32_t>(header.pixelOffset), 4);
    put_little_endian(bytes, 14, static_cast<std::uint32_t>(header.infoSize), 4);
    put_little_endian(bytes, 18, static_cast<std::uint32_t>(header.width), 4);
    put_little_endian(bytes, 22, static_cast<std::uint32_t>(header.height), 4);
    put_little_endian(bytes, 26, 1, 2);
    put_little_endian(bytes, 28, header.bitsPerPixel, 2);
    if (fieldBytes == 34) {
        put_little_endian(bytes, 30, header.compression, 4);
    }
    return bytes;
}

// Pixel rows in file order from red, green, blue triples, stored blue, green, red, each row
// followed by fill bytes up to a multiple of 4.
inline std::string pixel_rows(int width, int height, const std::vector<std::uint8_t>& rgb,
                              char fillByte = '\0') {
    std::string bytes;
    const std::size_t fill = (4 - (3 * static_cast<std::size_t>(width)) % 4) % 4;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
            bytes += static_cast<char>(rgb[at + 2]);
            bytes += static_cast<char>(rgb[at + 1]);
            bytes += static_cast<char>(rgb[at]);
        }
        bytes.append(fill, fillByte);
    }
    return bytes;
}

// A complete file with a 40-byte info header.
inline std::string file(int width, int height, const std::vector<std::uint8_t>& rgb) {
    Header header;
    header.width = width;
    header.height = height;
    return header_bytes(header) + pixel_rows(width, height, rgb);
}

} // namespace bmp_writer
