/*
 * Tests a newly opened stream by taking one byte and returning it.
 */
#include "io/readable_file.h"

std::FILE* open_readable_file(const char* fileName, const char* mode) {
    std::FILE* file = std::fopen(fileName, mode);
    if (file == nullptr) {
        return nullptr;
    }
    const int first = std::getc(file);
    if (first != EOF) {
        // C guarantees one byte of pushback, which is enough here.
        std::ungetc(first, file);
    } else if (std::ferror(file)) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}
