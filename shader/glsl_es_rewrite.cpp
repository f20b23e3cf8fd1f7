#include "shader/glsl_es_rewrite.h"

#include <cstddef>
#include <vector>

namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The line's words, split at white space; a directive's "#" stays on its first word.
std::vector<std::string> words_of(const std::string& line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_space(line[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < line.size() && !is_space(line[i])) {
            ++i;
        }
        if (i > start) {
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

// "#version 1xx" with nothing after it: a desktop GLSL version that has no profile. 100 is
// GLSL ES 1.00, which stays as it is.
bool is_desktop_1xx_version(const std::vector<std::string>& words) {
    if (words.size() != 2 || words[0] != "#version" || words[1].size() != 3) {
        return false;
    }
    const std::string& number = words[1];
    const bool digits = number[0] == '1' && number[1] >= '0' && number[1] <= '9' &&
                        number[2] >= '0' && number[2] <= '9';
    return digits && number != "100";
}

bool is_explicit_attrib_location_extension(const std::vector<std::string>& words) {
    return words.size() >= 2 && words[0] == "#extension" &&
           (words[1] == "GL_ARB_explicit_attrib_location" ||
            words[1] == "GL_ARB_explicit_attrib_location:");
}

bool is_leading_directive(const std::vector<std::string>& words) {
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
        const std::vector<std::string> words = words_of(lines[i]);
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
