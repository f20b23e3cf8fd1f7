#include "image/bmp_file_reader.h"

#include "image/bmp_platform.h"

#include <algorithm>

BmpFileReader::BmpFileReader(const char* fileName) : file(std::fopen(fileName, "rb")) {
    if (file == nullptr) {
        return;
    }
    // Some systems open a directory as if it were a file, and its first read fails: it is then
    // a file that cannot be read, as one that cannot be opened. The end of an empty file is no
    // failure.
    const int first = std::getc(file);
    if (first != EOF) {
        std::ungetc(first, file);
    } else if (std::ferror(file)) {
        std::fclose(file);
        file = nullptr;
    }
}

BmpFileReader::~BmpFileReader() {
    if (file != nullptr) {
        std::fclose(file);
    }
}

bool BmpFileReader::read(void* buffer, std::size_t count) {
    if (std::fread(buffer, 1, count, file) == count) {
        return true;
    }
    endMet = true;
    return false;
}

void BmpFileReader::skip(std::int64_t count) {
    if (count <= 0) {
        return;
    }
    // A seek past the end meets no end of its own, so a regular file's size decides.
    const std::int64_t left = bytes_left_in_regular_file(file);
    if (left >= 0) {
        if (count > left) {
            endMet = true;
        }
        seek_forward(file, std::min(count, left));
        return;
    }
    char scrap[4096];
    while (count > 0) {
        const std::size_t chunk =
            static_cast<std::size_t>(std::min<std::int64_t>(count, sizeof scrap));
        if (!read(scrap, chunk)) {
            return;
        }
        count -= static_cast<std::int64_t>(chunk);
    }
}
