#pragma once

#include <string>

// A fresh directory that is removed with everything in it when the object goes.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return dirPath; }
    // Writes a file in the directory and returns its full path.
    std::string write_file(const std::string& name, const std::string& content) const;

  private:
    std::string dirPath;
};

std::string read_whole_file(const std::string& path);
