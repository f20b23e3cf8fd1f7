#pragma once

#include <GL/glew.h>

#include <algorithm>
#include <vector>

// The buffer for an info log of `length` characters: length + 1 characters, filled by `fetch`
// (given the length and the buffer) and always terminated at index length. `fetchWhenEmpty`
// says whether `fetch` runs for a log of length 0.
template <typename Fetch>
std::vector<GLchar> read_info_log(GLint length, bool fetchWhenEmpty, Fetch fetch) {
    const GLint size = std::max<GLint>(length, 0);
    std::vector<GLchar> buffer(static_cast<std::size_t>(size) + 1);
    if (size > 0 || fetchWhenEmpty) {
        fetch(size, buffer.data());
    }
    buffer[static_cast<std::size_t>(size)] = '\0';
    return buffer;
}
