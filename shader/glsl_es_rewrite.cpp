#include "shader/glsl_es_rewrite.h"

#include "shader/words.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace {

// The line's words; a directive's "#" stays on its first word.
std::vector<std::string_view> words_of(std::string_view line) {
    std::vector<std::string_view> words;
    for (std::string_view word = next_word(line); !word.empty(); word = next_word(line)) {
        words.push_back(word);
    }
    return words;
}

// "#version 1xx" with nothing after it: a desktop GLSL version that has no profile. 100 is
// GLSL ES 1.00, which stays as it is.
bool is_desktop_1xx_version(const std::vector<std::string_view>& words) {
    if (words.size() != 2 || words[0] != "#version" || words[1].size() != 3) {
        return false;
    }
    const std::string_view number = words[1];
    const bool digits = number[0] == '1' && number[1] >= '0' && number[1] <= '9' &&
                        number[2] >= '0' && number[2] <= '9';
    return digits && number != "100";
}

bool is_explicit_attrib_location_extension(const std::vector<std::string_view>& words) {
    return words.size() >= 2 && words[0] == "#extension" &&
           (words[1] == "GL_ARB_explicit_attrib_location" ||
            words[1] == "GL_ARB_explicit_attrib_location:");
}

bool is_leading_directive(const std::vector<std::string_view>& words) {
    return words.empty() || words[0] == "#version" || words[0] == "#extension";
}

} // namespace

std::string glsl_es_source(const std::string& desktopSource) {
    // The lines, each without its line feed; a last line without one is marked as such.
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < desktopSource.size()) {
        const std::size_t end = desktopSource.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(desktopSource.substr(start));
            break;
        }
        lines.push_back(desktopSource.substr(start, end - start));
        start = end + 1;
    }
    const bool lastLineEnded = desktopSource.empty() || desktopSource.back() == '\n';

    std::size_t firstBodyLine = 0;
    while (firstBodyLine < lines.size() && is_leading_directive(words_of(lines[firstBodyLine]))) {
        ++firstBodyLine;
    }

    std::string result;
    for (std::size_t i = 0; i <= lines.size(); ++i) {
        if (i == firstBodyLine) {
            if (i == lines.size() && !lastLineEnded) {
                result += '\n';
            }
            // GLSL ES 3.00 numbers the line after "#line n" as n.
            result += "precision highp float;\n#line " + std::to_string(i + 1) + "\n";
        }
        if (i == lines.size()) {
            break;
        }
        const std::vector<std::string_view> words = words_of(lines[i]);
        if (i == 0 && is_desktop_1xx_version(words)) {
            result += "#version 300 es";
        } else if (!is_explicit_attrib_location_extension(words)) {
            result += lines[i];
        }
        if (i + 1 < lines.size() || lastLineEnded) {
            result += '\n';
        }
    }
    return result;
}
