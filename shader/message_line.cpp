/*
 * Writes a message to standard error piece by piece, without joining the pieces in memory first.
 */
#include "shader/message_line.h"

#include <cstdio>

void write_message_line(std::initializer_list<std::string_view> pieces) {
    for (const std::string_view piece : pieces) {
        std::fwrite(piece.data(), 1, piece.size(), stderr);
    }
    std::fputc('\n', stderr);
    std::fflush(stderr);
}
