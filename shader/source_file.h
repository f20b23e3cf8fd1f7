#pragma once

#include <cstdio>
#include <string>

// A text file read line by line with C's stdio, as std::getline reads an std::ifstream opened
// on it: the file is opened in text mode; each line comes without its line feed, the last one
// also when no line feed ends it, and every other byte, a CR or a NUL among them, stays as it
// is. Without iostreams, whose locale and facet code would otherwise make up about half of the
// web page's program.
class SourceFile {
  public:
    explicit SourceFile(const char* fileName);
    ~SourceFile();
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;

    // Whether the file could be opened and read. Some systems open a directory as if it were a
    // file, and its first read fails: that is a file that cannot be read, as one that cannot be
    // opened. An empty file can be read.
    explicit operator bool() const { return file != nullptr; }

    // The next line into `line`. False, with `line` empty, when no byte is left or a read
    // fails, which ends the reading as it would end std::getline. A line too long to hold in
    // memory throws std::bad_alloc, so that the caller can say so.
    bool read_line(std::string& line);

  private:
    // Reads the next block into the buffer.
    void fill();

    std::FILE* file;
    char buffer[4096];
    std::size_t next = 0; // the first byte of buffer not yet handed out
    std::size_t end = 0;  // one past the last byte read into buffer
    bool atEnd = false;   // no more bytes come from the file
};
