#pragma once

#include "tests/support/rgb_image.h"

#include <string>

// Decodes a TrueColor ZPixmap dump as written by xwd; throws on anything else.
RgbImage parse_xwd(const std::string& xwd);
