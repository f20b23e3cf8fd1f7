#pragma once

#include <cstdio>

// Opens a file for reading, in the mode given ("r" or "rb"), as std::fopen does, and checks that
// it can be read: some systems open a directory as if it were a file, and its first read fails.
// Such a file is one that cannot be read, as one that cannot be opened: both give null. The first
// byte is put back, so reading starts at the beginning; the end of an empty file is no failure.
std::FILE* open_readable_file(const char* fileName, const char* mode);
