/*
 * Splits a line into words and tells from the first whether it begins a block, ends one or is
 * source text. Nothing is copied: the words are views into the caller's line and hold only while
 * that text stays unchanged.
 */
#include "shader/container_line.h"

namespace {

// The C locale's white space, whatever the process's locale.
bool is_white_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Takes the next word off the front of `rest`; empty when only white space remains.
std::string_view next_word(std::string_view& rest) {
    std::size_t start = 0;
    while (start < rest.size() && is_white_space(rest[start])) {
        ++start;
    }
    std::size_t end = start;
    while (end < rest.size() && !is_white_space(rest[end])) {
        ++end;
    }
    // For "  #endglsl x", start is 2 and end is 10, so the word is "#endglsl" and " x" stays in
    // rest.
    const std::string_view word = rest.substr(start, end - start);
    rest.remove_prefix(end);
    return word;
}

bool starts_with(std::string_view word, std::string_view marker) {
    // substr stops at the end of a word shorter than the marker, which then simply compares
    // unequal.
    return word.substr(0, marker.size()) == marker;
}

} // namespace

ContainerLine parse_container_line(std::string_view line) {
    std::string_view rest = line;
    const std::string_view firstWord = next_word(rest);
    if (starts_with(firstWord, "#beginglsl")) {
        const std::string_view typeName = next_word(rest);
        const std::string_view blockName = next_word(rest);
        return {ContainerLine::Begin, typeName, blockName};
    }
    if (starts_with(firstWord, "#endglsl")) {
        return {ContainerLine::End, {}, {}};
    }
    return {ContainerLine::Source, {}, {}};
}

std::string_view without_byte_order_mark(std::string_view firstLine) {
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (starts_with(firstLine, byteOrderMark)) {
        firstLine.remove_prefix(byteOrderMark.size());
    }
    return firstLine;
}
