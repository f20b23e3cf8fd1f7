// Reads arbitrary bytes as a BMP file: the image must be empty, or hold exactly its rows of
// padded pixels, and agree with the plain model of the reading rules.
#include "image/BitmapImage.h"
#include "tests/image/reference_bmp_reader.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr std::int64_t maxClaimedBytes = 64 << 20;

// The buffer a header claims, or 0 when the claim is outside the limits anyway.
std::int64_t claimed_bytes(const std::uint8_t* data, std::size_t size) {
    if (size < 26) {
        return 0;
    }
    const auto field = [data](int at) {
        return static_cast<std::int32_t>(
            std::uint32_t{data[at]} | std::uint32_t{data[at + 1]} << 8 |
            std::uint32_t{data[at + 2]} << 16 | std::uint32_t{data[at + 3]} << 24);
    };
    const std::int32_t width = field(18);
    const std::int32_t height = field(22);
    if (width < 1 || width > BitmapImage::maxDimension || height < 1 ||
        height > BitmapImage::maxDimension) {
        return 0;
    }
    return std::int64_t{height} * BitmapImage::Stride(width);
}

// One in-memory file, rewritten for every input and opened by name like any other.
struct InputFile {
    int fd;
    std::string path;
};

const InputFile& input_file() {
    static const InputFile file = [] {
        const int fd = memfd_create("bmp-input", 0);
        if (fd < 0) {
            std::abort();
        }
        return InputFile{fd, "/proc/self/fd/" + std::to_string(fd)};
    }();
    return file;
}

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Larger claims are the unit tests' business: under AddressSanitizer each such allocation
    // costs seconds of shadow-memory work.
    if (claimed_bytes(data, size) > maxClaimedBytes) {
        return 0;
    }
    const InputFile& input = input_file();
    const std::string& path = input.path;
    check(ftruncate(input.fd, 0) == 0);
    check(pwrite(input.fd, data, size, 0) == static_cast<ssize_t>(size));

    BitmapImage image;
    const bool result = image.ReadBmpFile(path.c_str());
    const ReferenceOutcome expected = reference_read_bmp(path);
    if (!result) {
        check(image.GetImageData() == nullptr && image.GetNumRows() == 0 &&
              image.GetNumColumns() == 0);
        check(image.GetErrorCode() == expected.errorCode ||
              (image.GetErrorCode() == BitmapImage::MemoryError &&
               expected.errorCode == BitmapImage::EofError));
        return 0;
    }
    check(expected.errorCode == BitmapImage::NoError);
    check(image.GetNumRows() == expected.numRows && image.GetNumColumns() == expected.numColumns);
    const std::size_t numBytes =
        static_cast<std::size_t>(image.GetNumRows() * BitmapImage::Stride(image.GetNumColumns()));
    check(numBytes == expected.pixels.size());
    // Every byte is read, so that the sanitizer sees any byte the buffer does not hold.
    for (std::size_t i = 0; i < numBytes; ++i) {
        check(image.GetImageData()[i] == expected.pixels[i]);
    }
    return 0;
}
