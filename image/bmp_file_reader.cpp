/*
 * Reads through one C stream and notes in endMet any short read or overlong skip. Nothing clears
 * that flag, so a caller can make several reads and skips and ask once afterwards, provided
 * is_open() held first.
 */
#include "image/bmp_file_reader.h"

#include "image/bmp_platform.h"
#include "io/readable_file.h"

#include <algorithm>

BmpFileReader::BmpFileReader(const char* fileName) : file(open_readable_file(fileName, "rb")) {}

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
        // With 10 bytes left, a skip of 25 sets endMet and moves only 10.
        seek_forward(file, std::min(count, left));
        return;
    }
    // Without a known size, the bytes are read and thrown away.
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
