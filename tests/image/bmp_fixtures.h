#pragma once

// Small BMP files for the reader's tests, what the image must hold after reading them, and a
// read that captures the reader's messages.
#include "image/BitmapImage.h"
#include "tools/bmp_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bmp_fixtures {

using bmp_writer::Header;
using Bytes = std::vector<std::uint8_t>;

// Distinct, recognisable pixels: column, row and a fixed marker in the three channels.
inline Bytes test_pattern(int width, int height) {
    Bytes rgb;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            rgb.insert(rgb.end(), {static_cast<std::uint8_t>(10 + x),
                                   static_cast<std::uint8_t>(100 + y), 0xC5});
        }
    }
    return rgb;
}

// What the image buffer must hold for these pixels: the rows as given, zero fill bytes.
inline Bytes expected_buffer(int width, int height, const Bytes& rgb) {
    Bytes buffer;
    const std::size_t fill = static_cast<std::size_t>(BitmapImage::Stride(width)) - 3 * width;
    for (int y = 0; y < height; ++y) {
        const auto row = rgb.begin() + static_cast<std::ptrdiff_t>(3) * width * y;
        buffer.insert(buffer.end(), row, row + 3 * width);
        buffer.insert(buffer.end(), fill, 0);
    }
    return buffer;
}

inline Header header_for(int width, int height) {
    Header header;
    header.width = width;
    header.height = height;
    return header;
}

// A whole file whose fill bytes are not zero, so that the reader must write its own.
inline std::string file_with_fill(const Header& header, const Bytes& rgb) {
    return bmp_writer::header_bytes(header) +
           bmp_writer::pixel_rows(header.width, header.height, rgb, '\xEE');
}

struct ReadOutcome {
    bool result;
    std::string messages;
};

inline ReadOutcome read_into(BitmapImage& image, const std::string& path) {
    testing::internal::CaptureStderr();
    const bool result = image.ReadBmpFile(path.c_str());
    return {result, testing::internal::GetCapturedStderr()};
}

inline void expect_image(const BitmapImage& image, BitmapImage::ErrorCode code, int numRows,
                         int numColumns, const Bytes& buffer) {
    EXPECT_EQ(image.GetErrorCode(), code);
    EXPECT_EQ(image.GetNumRows(), numRows);
    EXPECT_EQ(image.GetNumColumns(), numColumns);
    if (buffer.empty()) {
        EXPECT_EQ(image.GetImageData(), nullptr);
        return;
    }
    ASSERT_NE(image.GetImageData(), nullptr);
    const Bytes actual(image.GetImageData(), image.GetImageData() + buffer.size());
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        ASSERT_EQ(actual[i], buffer[i]) << "first differing byte at " << i;
    }
}

} // namespace bmp_fixtures
