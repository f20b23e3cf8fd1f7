#pragma once

#include <initializer_list>
#include <string_view>

// Writes one line of the shader manager's messages to standard error: each piece as it comes,
// then an end of line that also flushes the stream, as std::endl does. C's stdio gives the same
// bytes in the same writes as std::cerr, which writes through it, without the weight of
// iostreams in a program that has no other use for them.
void write_message_line(std::initializer_list<std::string_view> pieces);
