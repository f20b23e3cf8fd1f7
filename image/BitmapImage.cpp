#include "image/BitmapImage.h"

#include "image/bmp_file_reader.h"
#include "image/bmp_platform.h"
#include "image/channel_swap.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// The fields read from the file headers, at the offsets of the BMP format.
struct BmpHeader {
    std::int32_t pixelOffset;   // bfOffBits
    std::int32_t width;         // biWidth
    std::int32_t height;        // biHeight
    std::uint16_t bitsPerPixel; // biBitCount
    std::uint32_t compression;  // biCompression, 0 when the info header is too short for it
};

constexpr std::size_t fixedHeaderBytes = 30;         // through biBitCount
constexpr std::int32_t compressionInfoSize = 40;     // the smallest biSize holding biCompression
constexpr std::size_t pixelBlockBytes = 1024 * 1024; // one read of pixel rows, give or take a row

std::uint32_t little_endian(const std::uint8_t* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

std::int32_t signed_field(const std::uint8_t* bytes) {
    return static_cast<std::int32_t>(little_endian(bytes, 4));
}

// Reads the headers and passes over whatever lies between them and the pixel rows. False when
// the file is not a 24-bit uncompressed BMP within the limits, or ended before its pixels.
bool read_bmp_header(BmpFileReader& reader, BmpHeader& header) {
    std::uint8_t bytes[fixedHeaderBytes] = {};
    reader.read(bytes, sizeof bytes);
    if (bytes[0] != 'B' || bytes[1] != 'M') {
        return false;
    }
    header.pixelOffset = signed_field(bytes + 10);
    const std::int32_t infoSize = signed_field(bytes + 14);
    header.width = signed_field(bytes + 18);
    header.height = signed_field(bytes + 22);
    header.bitsPerPixel = static_cast<std::uint16_t>(little_endian(bytes + 28, 2));
    header.compression = 0;
    std::int64_t bytesTaken = fixedHeaderBytes;
    if (infoSize >= compressionInfoSize) {
        std::uint8_t compression[4] = {};
        reader.read(compression, sizeof compression);
        header.compression = little_endian(compression, 4);
        bytesTaken += sizeof compression;
    }
    // An offset inside what was already read skips nothing.
    reader.skip(std::int64_t{header.pixelOffset} - bytesTaken);

    const auto within_limits = [](std::int32_t size) {
        return size >= 1 && size <= BitmapImage::maxDimension;
    };
    return within_limits(header.width) && within_limits(header.height) &&
           header.bitsPerPixel == 24 && header.compression == 0 && !reader.end_met();
}

// Null when the size cannot be represented or the memory cannot be had; never throws.
std::uint8_t* allocate_rows(std::int64_t numBytes) {
    if (numBytes < 0 ||
        static_cast<std::uint64_t>(numBytes) > std::numeric_limits<std::size_t>::max()) {
        return nullptr;
    }
    return allocate_pixel_buffer(static_cast<std::size_t>(numBytes));
}

} // namespace

bool BitmapImage::ReadBmpFile(const char* fileName) {
    Reset(NoError);
    BmpFileReader reader(fileName);
    if (!reader.is_open()) {
        std::fprintf(stderr, "Unable to open file: %s\n", fileName);
        errorCode = OpenError;
        return false;
    }
    BmpHeader header{};
    if (!read_bmp_header(reader, header)) {
        Reset(FormatError);
        std::fprintf(stderr, "Not a valid 24-bit, BI_RGB, bitmap file: %s.\n", fileName);
        return false;
    }
    if (!AllocateImage(header.height, header.width)) {
        return false;
    }
    if (!ReadPixelRows(reader)) {
        std::fprintf(stderr, "Premature end of file: %s.\n", fileName);
        Reset(EofError);
        return false;
    }
    errorCode = NoError;
    return true;
}

// The file's rows have the buffer's own layout, so blocks of whole rows are read straight into
// the buffer and then put in order while they are still in the cache. The first short read
// ends it: the picture cannot be completed, and a hostile header that claims far more than the
// file holds costs no more than the file.
bool BitmapImage::ReadPixelRows(BmpFileReader& reader) {
    const std::int64_t stride = Stride(numColumns);
    const std::int64_t fillBytes = stride - 3 * std::int64_t{numColumns};
    const std::int64_t rowsPerBlock =
        std::max<std::int64_t>(1, static_cast<std::int64_t>(pixelBlockBytes) / stride);
    std::uint8_t* row = imageData.get();
    for (std::int64_t firstRow = 0; firstRow < numRows; firstRow += rowsPerBlock) {
        const std::int64_t blockRows = std::min<std::int64_t>(rowsPerBlock, numRows - firstRow);
        if (!reader.read(row, static_cast<std::size_t>(blockRows * stride))) {
            return false;
        }
        for (std::int64_t i = 0; i < blockRows; ++i, row += stride) {
            rgb_from_bgr(row, static_cast<std::size_t>(numColumns));
            std::memset(row + stride - fillBytes, 0, static_cast<std::size_t>(fillBytes));
        }
    }
    return true;
}

bool BitmapImage::AllocateImage(std::int32_t rows, std::int32_t columns) {
    numRows = rows;
    numColumns = columns;
    imageData.reset(allocate_rows(std::int64_t{rows} * Stride(columns)));
    if (imageData == nullptr) {
        std::fprintf(stderr, "Unable to allocate memory for %ld x %ld buffer.\n",
                     static_cast<long>(numRows), static_cast<long>(numColumns));
        Reset(MemoryError);
        return false;
    }
    return true;
}

void BitmapImage::FreeBuffer::operator()(std::uint8_t* buffer) const {
    release_pixel_buffer(buffer);
}

void BitmapImage::Reset(ErrorCode code) {
    imageData.reset();
    numRows = 0;
    numColumns = 0;
    errorCode = code;
}
