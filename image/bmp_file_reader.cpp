#include "image/bmp_file_reader.h"

#include <sys/stat.h>

#include <algorithm>

BmpFileReader::BmpFileReader(const char* fileName) : file(std::fopen(fileName, "rb")) {}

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
    struct stat status {};
    const off_t position = ftello(file);
    if (fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode) && position >= 0) {
        if (count > status.st_size - position) {
            endMet = true;
        }
        fseeko(file, static_cast<off_t>(std::min<std::int64_t>(count, status.st_size - position)),
               SEEK_CUR);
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
