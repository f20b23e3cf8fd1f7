#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class BmpFileReader;

// A picture in memory as rows of red, green and blue bytes, read from a 24-bit uncompressed
// BMP file. Each row is filled with zero bytes to a multiple of 4 bytes (OpenGL's default
// unpack alignment), and the rows stand in the order the file stores them.
class BitmapImage {
  public:
    enum ErrorCode : std::int32_t {
        NoError = 0,     // a new image, or the last read succeeded
        OpenError = 1,   // the file cannot be opened
        FormatError = 2, // not a 24-bit uncompressed BMP within the limits, or cut short
        MemoryError = 3, // the pixel buffer cannot be allocated
        EofError = 4,    // the file ended inside the pixel rows
    };

    // The largest width and height accepted.
    static constexpr std::int32_t maxDimension = 100000;

    BitmapImage() = default;
    BitmapImage(const BitmapImage&) = delete;
    BitmapImage& operator=(const BitmapImage&) = delete;

    // Reads the named file, replacing what the image held. True on success; on failure the
    // image is empty, the error code says why, and a line on standard error names the problem.
    bool ReadBmpFile(const char* fileName);

    // Sets the dimensions and allocates an uninitialised buffer for them. False, after
    // reporting it and emptying the image, when the buffer cannot be had.
    bool AllocateImage(std::int32_t numRows, std::int32_t numColumns);

    // Empties the image and records the given error code.
    void Reset(ErrorCode code);

    std::int32_t GetNumRows() const { return numRows; }
    std::int32_t GetNumColumns() const { return numColumns; }
    const std::uint8_t* GetImageData() const { return imageData.get(); }
    ErrorCode GetErrorCode() const { return errorCode; }

    // Bytes in one buffer row of a picture this many pixels wide.
    static std::int64_t Stride(std::int32_t numColumns) {
        return (3 * std::int64_t{numColumns} + 3) & ~std::int64_t{3};
    }

  private:
    // Releases the buffer the way it was allocated.
    struct FreeBuffer {
        void operator()(std::uint8_t* buffer) const;
    };

    bool ReadPixelRows(BmpFileReader& reader);

    std::unique_ptr<std::uint8_t[], FreeBuffer> imageData;
    std::int32_t numRows = 0;
    std::int32_t numColumns = 0;
    ErrorCode errorCode = NoError;
};
