#pragma once

#include <initializer_list>
#include <string_view>

// Writes one line of the shader manager's messages to standard error: each piece as it comes,
// then an end of line, and flushes the stream. A message is given in pieces, not put together
// first, so that writing it takes no memory: the reports that memory ran short name a file, a
// block or a line number too.
void write_message_line(std::initializer_list<std::string_view> pieces);
