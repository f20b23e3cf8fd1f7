/*
 * Cuts a file into lines from a fixed buffer, which read_line refills through fill() whenever
 * `next` reaches `end`.
 */
#include "shader/source_file.h"

#include "io/readable_file.h"

#include <cstring>

SourceFile::SourceFile(const char* fileName) : file(open_readable_file(fileName, "r")) {}

SourceFile::~SourceFile() {
    // Null after a failed open, which fclose does not accept.
    if (file != nullptr) {
        std::fclose(file);
    }
}

void SourceFile::fill() {
    next = 0;
    end = std::fread(buffer, 1, sizeof buffer, file);
    atEnd = end < sizeof buffer; // the end of the file, or a failed read
}

bool SourceFile::read_line(std::string& line) {
    line.clear();
    if (file == nullptr) {
        return false;
    }
    bool any = false;
    for (;;) {
        if (next == end) {
            if (atEnd) {
                return any;
            }
            // A file of exactly 4096 bytes needs a second fill, which reads nothing and sets
            // atEnd.
            fill();
            continue;
        }
        any = true;
        const char* start = buffer + next;
        const void* feed = std::memchr(start, '\n', end - next);
        if (feed != nullptr) {
            const std::size_t length = static_cast<const char*>(feed) - start;
            line.append(start, length);
            next += length + 1;
            return true;
        }
        // The line goes on past the buffer: keep this piece and add the rest after refilling.
        line.append(start, end - next);
        next = end;
    }
}
