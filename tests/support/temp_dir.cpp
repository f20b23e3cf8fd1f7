/*
 * Makes a randomly named directory, writes files into it and removes it with its contents on
 * destruction. Reading works on a path of the caller's choice.
 */
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

TempDir::TempDir() {
    // A name nobody else holds, in the system's place for temporary files (TMPDIR where set),
    // readable by its owner alone.
    std::random_device random;
    const fs::path base = fs::temp_directory_path();
    for (int tries = 0; tries < 100 && dirPath.empty(); ++tries) {
        const fs::path candidate = base / ("quillmoss-" + std::to_string(random()));
        // create_directory returns false when the directory already exists, so another name is
        // tried, up to 100 times; other failures throw.
        if (fs::create_directory(candidate)) {
            fs::permissions(candidate, fs::perms::owner_all, fs::perm_options::replace);
            dirPath = candidate.string();
        }
    }
    if (dirPath.empty()) {
        throw std::runtime_error("cannot make a temporary directory in " + base.string());
    }
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload reports failures without throwing, as an exception leaving a
    // destructor would end the program.
    fs::remove_all(dirPath, ignored);
}

std::string TempDir::write_file(const std::string& name, const std::string& content) const {
    const std::string filePath = (fs::path(dirPath) / name).string();
    std::ofstream out(filePath, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + filePath);
    }
    return filePath;
}

std::string read_whole_file(const std::string& path) {
    // Binary mode keeps line endings as they are. A file that cannot be opened gives an empty
    // string, not an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}
