#pragma once

// Binary PPM files, the format in which netpbm's xwdtopnm gives the X server's
// captures, the web lab saves the canvas and the BMP test suite gives its reference picture.
#include "tests/support/screenshot.h"

#include <string>

// Decodes a binary PPM file (P6, comments in the header allowed) into 8-bit channels; throws
// std::runtime_error on anything else, or when the pixels are not the header's size.
Screenshot parse_ppm(const std::string& bytes);
Screenshot read_ppm(const std::string& path);

// Writes the capture as a binary PPM file, to be looked at when a probe fails.
void write_ppm(const Screenshot& shot, const std::string& path);
