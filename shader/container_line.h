#pragma once

#include <string_view>

// What one line of a shader container file is, and the words that matter on a begin line.
struct ContainerLine {
    enum Kind { Begin, End, Source };
    Kind kind;
    std::string_view typeName;  // begin lines only: the second word, empty when missing
    std::string_view blockName; // begin lines only: the third word, empty when missing
};

// Classifies a line (without its line feed) by its first word: "#beginglsl" or "#endglsl"
// as the word's leading characters, case-sensitive; anything else is a source line.
ContainerLine parse_container_line(std::string_view line);

// A file's first line without the UTF-8 byte-order mark that some editors write in front of
// the text: the mark is not part of the line.
std::string_view without_byte_order_mark(std::string_view firstLine);
