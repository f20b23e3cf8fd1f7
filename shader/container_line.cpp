/*
 * Classifies a line by its first word and cuts the names out of a begin line, as views that are
 * valid only while the caller's text is.
 */
#include "shader/container_line.h"

#include "shader/words.h"

namespace {

bool starts_with(std::string_view word, std::string_view marker) {
    // substr stops at the word's end, so a word shorter than the marker simply compares unequal.
    return word.substr(0, marker.size()) == marker;
}

} // namespace

ContainerLine parse_container_line(std::string_view line) {
    std::string_view rest = line;
    const std::string_view firstWord = next_word(rest);
    if (starts_with(firstWord, "#beginglsl")) {
        // Each call shortens `rest`, so type must be taken before block name.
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
