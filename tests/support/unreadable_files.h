#pragma once

// The ways a name can stand for no file that can be read, for the tables of the readers' tests:
// nothing there, or a directory, which some systems open as if it were a file.
#include <filesystem>
#include <ostream>
#include <string>

struct UnreadableCase {
    const char* name;
    void (*make)(const std::string& path); // makes what stands at the path
};

inline std::ostream& operator<<(std::ostream& out, const UnreadableCase& c) {
    return out << c.name;
}

inline const UnreadableCase unreadableCases[] = {
    {"MissingFile", [](const std::string&) {}},
    {"Directory", [](const std::string& path) { std::filesystem::create_directory(path); }},
};
