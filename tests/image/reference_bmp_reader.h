#pragma once

// A deliberately plain model of the BMP reading rules, a byte at a time through stdio, with
// stdio's own end-of-file flag. Tests and the fuzz target hold the real reader against it.
#include "image/BitmapImage.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct ReferenceOutcome {
    BitmapImage::ErrorCode errorCode = BitmapImage::NoError;
    std::int32_t numRows = 0;
    std::int32_t numColumns = 0;
    std::vector<std::uint8_t> pixels;
};

inline ReferenceOutcome reference_read_bmp(const std::string& path) {
    ReferenceOutcome outcome;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        outcome.errorCode = BitmapImage::OpenError;
        return outcome;
    }
    const auto byte = [file]() -> std::uint32_t {
        const int c = std::getc(file);
        return c == EOF ? 0 : static_cast<std::uint32_t>(c);
    };
    const auto field = [&](int count) {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            value |= byte() << (8 * i);
        }
        return value;
    };
    const auto finish = [&](BitmapImage::ErrorCode code) {
        std::fclose(file);
        if (code != BitmapImage::NoError) {
            outcome = ReferenceOutcome{};
        }
        outcome.errorCode = code;
        return outcome;
    };

    if (byte() != 'B' || byte() != 'M') {
        return finish(BitmapImage::FormatError);
    }
    field(4);
    field(4);
    const auto offBits = static_cast<std::int32_t>(field(4));
    const auto infoSize = static_cast<std::int32_t>(field(4));
    const auto width = static_cast<std::int32_t>(field(4));
    const auto height = static_cast<std::int32_t>(field(4));
    field(2);
    const std::uint32_t bitCount = field(2);
    std::int64_t taken = 30;
    std::uint32_t compression = 0;
    if (infoSize >= 40) {
        compression = field(4);
        taken = 34;
    }
    for (std::int64_t skip = std::int64_t{offBits} - taken; skip > 0 && !std::feof(file); --skip) {
        byte();
    }
    if (width < 1 || width > 100000 || height < 1 || height > 100000 || bitCount != 24 ||
        compression != 0 || std::feof(file)) {
        return finish(BitmapImage::FormatError);
    }
    outcome.numRows = height;
    outcome.numColumns = width;
    const std::int64_t fill = BitmapImage::Stride(width) - 3 * std::int64_t{width};
    // Stops at the end of the file, so a header that claims more than the file holds costs
    // no more memory than the file.
    for (std::int32_t row = 0; row < height && !std::feof(file); ++row) {
        for (std::int32_t column = 0; column < width; ++column) {
            const std::uint8_t blue = static_cast<std::uint8_t>(byte());
            const std::uint8_t green = static_cast<std::uint8_t>(byte());
            const std::uint8_t red = static_cast<std::uint8_t>(byte());
            outcome.pixels.insert(outcome.pixels.end(), {red, green, blue});
        }
        for (std::int64_t i = 0; i < fill; ++i) {
            byte();
            outcome.pixels.push_back(0);
        }
    }
    return finish(std::feof(file) ? BitmapImage::EofError : BitmapImage::NoError);
}
