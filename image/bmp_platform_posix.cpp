/*
 * Provides the pixel buffer and file position functions with POSIX calls.
 */
#include "image/bmp_platform.h"

#include <sys/stat.h>

#include <cstdlib>

std::uint8_t* allocate_pixel_buffer(std::size_t numBytes) {
    void* buffer = nullptr;
    // posix_memalign reports failure through its result, so the pointer is used only when that is
    // 0.
    return posix_memalign(&buffer, pixelBufferAlignment, numBytes) == 0
               ? static_cast<std::uint8_t*>(buffer)
               : nullptr;
}

void release_pixel_buffer(std::uint8_t* buffer) {
    std::free(buffer);
}

std::int64_t bytes_left_in_regular_file(std::FILE* file) {
    struct stat status = {};
    const off_t position = ftello(file);
    // ftello gives -1 on failure. At position 54 of a 1000-byte regular file, 946 bytes are left.
    if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode) || position < 0) {
        return -1;
    }
    return status.st_size - position;
}

void seek_forward(std::FILE* file, std::int64_t count) {
    fseeko(file, static_cast<off_t>(count), SEEK_CUR);
}
