// A file opened for reading reads from its first byte, an empty one included, while a missing
// file and a directory, which some systems open as if it were a file, give none.
#include "io/readable_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

struct FileCase {
    const char* name;
    // Makes the case's path in the folder given and returns it.
    std::function<std::string(const TempDir&)> make;
    bool readable;
    std::string content;
};

std::ostream& operator<<(std::ostream& out, const FileCase& c) {
    return out << c.name;
}

const FileCase fileCases[] = {
    {"Bytes", [](const TempDir& dir) { return dir.write_file("f", std::string("\0ab\n\xff", 5)); },
     true, std::string("\0ab\n\xff", 5)},
    {"OneByte", [](const TempDir& dir) { return dir.write_file("f", "x"); }, true, "x"},
    {"Empty", [](const TempDir& dir) { return dir.write_file("f", ""); }, true, ""},
    {"Missing", [](const TempDir& dir) { return dir.path() + "/absent"; }, false, ""},
    {"Directory", [](const TempDir& dir) { return dir.path(); }, false, ""},
};

class ReadableFileTest : public testing::TestWithParam<FileCase> {};

TEST_P(ReadableFileTest, OpensWhatCanBeReadFromItsFirstByte) {
    const TempDir dir;
    const std::string path = GetParam().make(dir);
    std::FILE* file = open_readable_file(path.c_str(), "rb");
    ASSERT_EQ(file != nullptr, GetParam().readable) << path;
    if (file == nullptr) {
        return;
    }
    std::string read;
    for (int c; (c = std::getc(file)) != EOF;) {
        read += static_cast<char>(c);
    }
    EXPECT_FALSE(std::ferror(file));
    EXPECT_EQ(read, GetParam().content);
    std::fclose(file);
}

INSTANTIATE_TEST_SUITE_P(Files, ReadableFileTest, testing::ValuesIn(fileCases),
                         [](const testing::TestParamInfo<FileCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
