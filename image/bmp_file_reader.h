#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Reads a file as bytes and remembers whether a read was attempted beyond its last byte;
// reading the last byte itself does not count as meeting the end.
class BmpFileReader {
  public:
    explicit BmpFileReader(const char* fileName);
    ~BmpFileReader();
    BmpFileReader(const BmpFileReader&) = delete;
    BmpFileReader& operator=(const BmpFileReader&) = delete;

    // False when the file cannot be opened, or read at all.
    bool is_open() const { return file != nullptr; }
    bool end_met() const { return endMet; }

    // Reads exactly `count` bytes; false, with the end met, when the file has fewer left.
    bool read(void* buffer, std::size_t count);
    // Passes over `count` bytes; meets the end when the file has fewer left.
    void skip(std::int64_t count);

  private:
    std::FILE* file;
    bool endMet = false;
};
