// Reading a container file line by line with C's stdio gives the lines that std::getline gives
// from an std::ifstream, across the reader's own 4096-byte blocks too.
#include "shader/source_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

struct LinesCase {
    const char* name;
    std::string content;
};

std::ostream& operator<<(std::ostream& out, const LinesCase& c) {
    return out << c.name;
}

std::string many_short_lines() {
    std::string text;
    for (int i = 0; i < 3000; ++i) {
        text += "line " + std::to_string(i) + "\n";
    }
    return text;
}

// The sizes are chosen around the 4096-byte block: after 4095 letters the line feed is the last
// byte of the first block, after 4096 it is the first byte of the second. The text with a NUL is
// given its length, 10, since the literal would otherwise end at the NUL.
const LinesCase linesCases[] = {
    {"Empty", ""},
    {"OneLineWithoutLineFeed", "one"},
    {"OneLine", "one\n"},
    {"OnlyALineFeed", "\n"},
    {"EmptyLinesBetweenAndAtTheEnd", "a\n\nb\n\n"},
    {"CrLfAsTheCRuntimeReadsText", "a\r\nb\r\n"},
    {"NulAndHighBytesStay", std::string("x\0y\n\xef\xbb\xbfz\xff\n", 10)},
    {"LineFeedAsTheBlocksLastByte", std::string(4095, 'a') + "\nnext"},
    {"LineFeedAsTheNextBlocksFirstByte", std::string(4096, 'a') + "\nnext\n"},
    {"LineOfThreeBlocks", "first\n" + std::string(3 * 4096 + 7, 'b') + "\nlast"},
    {"FileOfExactlyOneBlock", std::string(4095, 'c') + "\n"},
    {"ManyShortLines", many_short_lines()},
};

class SourceFileTest : public testing::TestWithParam<LinesCase> {};

TEST_P(SourceFileTest, GivesTheLinesOfStdGetline) {
    const TempDir dir;
    const std::string path = dir.write_file("lines.txt", GetParam().content);
    // The expected lines are read, not written out, so both readers face the same platform's
    // treatment of CR LF.
    std::vector<std::string> expected;
    std::ifstream stream(path);
    for (std::string line; std::getline(stream, line);) {
        expected.push_back(line);
    }

    SourceFile file(path.c_str());
    ASSERT_TRUE(file);
    std::vector<std::string> lines;
    for (std::string line; file.read_line(line);) {
        lines.push_back(line);
    }
    EXPECT_EQ(lines, expected);
    // A read past the end must also empty the string, so it starts with text that would show if it
    // were left alone.
    std::string after = "untouched";
    EXPECT_FALSE(file.read_line(after));
    EXPECT_EQ(after, "");
}

INSTANTIATE_TEST_SUITE_P(Contents, SourceFileTest, testing::ValuesIn(linesCases),
                         [](const testing::TestParamInfo<LinesCase>& info) {
                             return std::string(info.param.name);
                         });

// Neither a missing file nor a directory, which some systems open as if it were a file, can be
// read.
TEST(SourceFile, MissingFileOrDirectoryIsNotOpenAndGivesNoLine) {
    const TempDir dir;
    // The second path is the temporary directory itself.
    for (const std::string& path : {dir.path() + "/absent.txt", dir.path()}) {
        SourceFile file(path.c_str());
        EXPECT_FALSE(file) << path;
        std::string line = "untouched";
        EXPECT_FALSE(file.read_line(line));
        EXPECT_EQ(line, "");
    }
}

} // namespace
