/*
 * Splits text into words without copying, each a view into the caller's text.
 */
#include "shader/words.h"

namespace {

bool is_white_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

std::string_view next_word(std::string_view& rest) {
    std::size_t start = 0;
    while (start < rest.size() && is_white_space(rest[start])) {
        ++start;
    }
    std::size_t end = start;
    while (end < rest.size() && !is_white_space(rest[end])) {
        ++end;
    }
    const std::string_view word = rest.substr(start, end - start);
    // The space after the word stays for the next call: " ab c" leaves " c".
    rest.remove_prefix(end);
    return word;
}
