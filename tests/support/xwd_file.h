#pragma once

#include "tests/support/screenshot.h"

#include <string>

// Decodes a TrueColor ZPixmap dump as written by xwd; throws on anything else.
Screenshot parse_xwd(const std::string& xwd);
