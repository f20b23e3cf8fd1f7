/*
 * Provides the same functions with the Microsoft C runtime.
 */
#include "image/bmp_platform.h"

#include <sys/stat.h>

#include <malloc.h>

std::uint8_t* allocate_pixel_buffer(std::size_t numBytes) {
    return static_cast<std::uint8_t*>(_aligned_malloc(numBytes, pixelBufferAlignment));
}

// Memory from _aligned_malloc must go back through _aligned_free; plain free would corrupt the
// heap.
void release_pixel_buffer(std::uint8_t* buffer) {
    _aligned_free(buffer);
}

std::int64_t bytes_left_in_regular_file(std::FILE* file) {
    struct _stat64 status = {};
    // The 64-bit calls matter because long has 32 bits on Windows.
    const std::int64_t position = _ftelli64(file);
    if (_fstat64(_fileno(file), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG ||
        position < 0) {
        return -1;
    }
    return status.st_size - position;
}

void seek_forward(std::FILE* file, std::int64_t count) {
    _fseeki64(file, count, SEEK_CUR);
}
