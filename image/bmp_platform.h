#pragma once

// What reading a BMP file needs of the operating system: a pixel buffer aligned to a memory
// page, and the size of an open file. The build takes them from image/bmp_platform_<system>.cpp.
#include <cstddef>
#include <cstdint>
#include <cstdio>

// A memory page.
constexpr std::size_t pixelBufferAlignment = 4096;

// A buffer of the given size aligned to a page, so that the system copies file data into it at
// full speed; null when the memory cannot be had. It never throws. Only
// release_pixel_buffer releases it.
std::uint8_t* allocate_pixel_buffer(std::size_t numBytes);
void release_pixel_buffer(std::uint8_t* buffer);

// The bytes from the file's position to its end, when it is a regular file; -1 when it has no
// size that a seek can be checked against (a pipe, say).
std::int64_t bytes_left_in_regular_file(std::FILE* file);

// Moves the file's position forward by `count` bytes, which the file holds.
void seek_forward(std::FILE* file, std::int64_t count);
