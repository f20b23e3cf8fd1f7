// Reading shader container files into the registry. Every test runs in a process of its own,
// since the registry only ever grows.
#include "shader/GlShaderMgr.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unreadable_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

// What a test expects of one registered block. The shader id is left out because expect_registry
// wants 0 for every entry.
struct Entry {
    int typeIndex;
    std::string blockName;
    std::string sourceText;
};

// One container file and all that loading it must give. The entries are the whole registry
// afterwards, so for a failing file they include the blocks registered before the error, and the
// unfinished block with the lines read so far.
struct LoadCase {
    const char* name;
    std::string content;
    bool result;
    std::string messages; // "{file}" stands for the file's path
    std::vector<Entry> entries;
};

// GoogleTest prints a parameter through this operator, so a failure shows the case's name instead
// of the whole structure.
std::ostream& operator<<(std::ostream& out, const LoadCase& c) {
    return out << c.name;
}

// Prefix of the errors that LoadShaderSource finds itself. A bad type or a duplicate name is
// reported under AllocateShdrInfo instead, so those cases spell out their message.
const std::string fault = "GlShaderMgr::LoadShaderSource: ";

// Second half of a load error, with the path left open because the temporary directory is known
// only when the test runs. At end of file the number is one past the last line: three lines give
// 4, and an empty file gives 1.
std::string line_report(int lineNumber) {
    return "     Error on line " + std::to_string(lineNumber) + " of {file}.\n";
}

// Replaces every placeholder, 6 being the length of "{file}". The search starts from the front
// again after each replacement, so the path must not contain the placeholder itself, or the loop
// would not end.
std::string with_file(std::string text, const std::string& path) {
    for (std::size_t at; (at = text.find("{file}")) != std::string::npos;) {
        text.replace(at, 6, path);
    }
    return text;
}

struct LoadOutcome {
    bool result;
    std::string messages;
};

// Loads one file with stderr captured, so that the messages belong to this load alone, even when a
// test loads several files in turn.
LoadOutcome load(const std::string& path) {
    testing::internal::CaptureStderr();
    const bool result = GlShaderMgr::LoadShaderSource(path.c_str());
    return {result, testing::internal::GetCapturedStderr()};
}

// Whether reading a file as text turns CR LF into LF, as the C runtime does on Windows. Where
// it does, a CR LF line's source text ends in LF alone; elsewhere the CR stays.
bool text_mode_drops_cr() {
    const TempDir dir;
    // The stream is opened in the default text mode, without std::ios::binary, since that is the
    // mode in which a CR LF pair may be converted.
    std::ifstream in(dir.write_file("crlf.txt", "x\r\n"));
    std::string line;
    std::getline(in, line);
    return line == "x";
}

// "{cr}" in an expected source text stands for what this platform keeps of a CR LF pair's CR.
std::string with_platform_cr(std::string text) {
    static const std::string cr = text_mode_drops_cr() ? "" : "\r";
    for (std::size_t at; (at = text.find("{cr}")) != std::string::npos;) {
        text.replace(at, 4, cr);
    }
    return text;
}

// Compares the whole registry by position, so the expected entries must stand in the order in
// which the blocks were registered.
void expect_registry(const std::vector<Entry>& expected) {
    const std::vector<ShdrInfo>& actual = GlShaderMgr::ShdrInfos();
    // Stops here when the counts differ, since the loop indexes both vectors by the expected size.
    // The assertion leaves only this function; the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].typeIndex, expected[i].typeIndex) << "entry " << i;
        EXPECT_EQ(actual[i].blockName, expected[i].blockName) << "entry " << i;
        EXPECT_EQ(actual[i].sourceText, with_platform_cr(expected[i].sourceText)) << "entry " << i;
        // Loading only collects text. An id other than 0 would mean that a shader object had been
        // made.
        EXPECT_EQ(actual[i].shaderId, 0u) << "entry " << i;
    }
}

const LoadCase loadCases[] = {
    {"TwoBlocksWithCommentary",
     "Free text before the blocks.\n"
     "#beginglsl vertexshader Main\n"
     "#version 330 core\n"
     "void main() {}\n"
     "#endglsl\n"
     "Free text between them.\n"
     "#beginglsl FragmentShader main\n"
     "  \tindented line\n"
     "\n"
     "last line\n"
     "#endglsl\n"
     "Free text after.\n",
     true,
     "",
     {{0, "Main", "#version 330 core\nvoid main() {}\n"},
      {1, "main", "  \tindented line\n\nlast line\n"}}},
    {"EmptyFile", "", false, fault + "File contained no #beginglsl line!\n" + line_report(1), {}},
    {"NoBeginLine",
     "one\ntwo\nthree\n",
     false,
     fault + "File contained no #beginglsl line!\n" + line_report(4),
     {}},
    {"MarkerInCapitalsIsNoMarker",
     "#BEGINGLSL vertexshader v\nvoid main() {}\n#ENDGLSL\n",
     false,
     fault + "File contained no #beginglsl line!\n" + line_report(4),
     {}},
    {"EndOfFileInsideBlock",
     "comment\n#beginglsl geometryshader open\nthree\nfour\nfive\n",
     false,
     fault + "Unexpected EOF encountered, missing #endglsl.\n" + line_report(6),
     {{2, "open", "three\nfour\nfive\n"}}},
    {"EndLineOutsideBlock",
     "#endglsl\n#beginglsl vertexshader v\n#endglsl\n",
     false,
     fault + "Unexpected #endglsl encountered.\n" + line_report(1),
     {}},
    {"BeginLineInsideBlock",
     "#beginglsl vertexshader first\n#endglsl\n\n#beginglsl fragmentshader second\nline five\n"
     "line six\n#beginglsl vertexshader third\nnever read\n#endglsl\n",
     false,
     fault + "Unexpected #beginglsl while reading source code.\n" + line_report(7),
     {{0, "first", ""}, {1, "second", "line five\nline six\n"}}},
    {"MarkersWithLeadingSpaceAndTrailingWords",
     "  \t#beginglsl   vertexshader\tName  more words here\nbody\n   #endglsl ignored words\n",
     true,
     "",
     {{0, "Name", "body\n"}}},
    {"MarkersAsPrefixesOfTheFirstWord",
     "#beginglsl_x codeblock lib\n#endglsl\n#beginglsl vertexshader v\n#endglsl_too\n",
     true,
     "",
     {{3, "lib", ""}, {0, "v", ""}}},
    {"ShortMarkersAreSourceLines",
     "#beginglsl vertexshader v\n#endgls\n#begingls x y\n#endglsl\n",
     true,
     "",
     {{0, "v", "#endgls\n#begingls x y\n"}}},
    {"GluedMarkerTakesTheNameAsType",
     "#beginglslvertexshader MyName\n#endglsl\n",
     false,
     "GlShaderMgr::AllocateShdrInfo: Invalid shader type name `myname'.\n" + line_report(1),
     {}},
    {"GluedMarkerBeforeATypeNameGivesAnEmptyBlockName",
     "#beginglslvertexshader fragmentshader\n#endglsl\n",
     true,
     "",
     {{1, "", ""}}},
    {"InvalidTypeReportedInLowerCase",
     "\n#beginglsl PixelShader p\n#endglsl\n",
     false,
     "GlShaderMgr::AllocateShdrInfo: Invalid shader type name `pixelshader'.\n" + line_report(2),
     {}},
    {"NothingAfterTheBeginMarker",
     "#beginglsl\n#endglsl\n",
     false,
     "GlShaderMgr::AllocateShdrInfo: Invalid shader type name `'.\n" + line_report(1),
     {}},
    {"EmptyBlockNamesCollide",
     "#beginglsl vertexshader\n#endglsl\n#beginglsl fragmentshader\n#endglsl\n",
     false,
     "GlShaderMgr::AllocateShdrInfo: Duplicated shader code block name `'.\n" + line_report(3),
     {{0, "", ""}}},
    {"DuplicateNameKeepsItsCase",
     "#beginglsl vertexshader Shared\n#endglsl\n#beginglsl FRAGMENTSHADER Shared\n#endglsl\n",
     false,
     "GlShaderMgr::AllocateShdrInfo: Duplicated shader code block name `Shared'.\n" +
         line_report(3),
     {{0, "Shared", ""}}},
    {"InvalidTypeIsReportedBeforeDuplicateName",
     "#beginglsl vertexshader v\n#endglsl\n#beginglsl Bogus v\n#endglsl\n",
     false,
     "GlShaderMgr::AllocateShdrInfo: Invalid shader type name `bogus'.\n" + line_report(3),
     {{0, "v", ""}}},
    // The words of a marker line carry no CR; source lines keep it where text is read as is.
    {"CrLfLinesReadAsThePlatformReadsText",
     "#beginglsl vertexshader crlf\r\nvoid main() {}\r\n\r\n#endglsl\r\n",
     true,
     "",
     {{0, "crlf", "void main() {}{cr}\n{cr}\n"}}},
    {"LastLineWithoutLineFeed",
     "#beginglsl codeblock tail\nlast source line\n#endglsl",
     true,
     "",
     {{3, "tail", "last source line\n"}}},
    {"LastSourceLineWithoutLineFeed",
     "#beginglsl vertexshader v\nunterminated",
     false,
     fault + "Unexpected EOF encountered, missing #endglsl.\n" + line_report(3),
     {{0, "v", "unterminated\n"}}},
    // A UTF-8 byte-order mark in front of the first line is not part of it, and takes no line.
    {"ByteOrderMarkBeforeTheFirstBeginLine",
     "\xEF\xBB\xBF#beginglsl vertexshader v\nbody\n#endglsl\n#endglsl\n",
     false,
     fault + "Unexpected #endglsl encountered.\n" + line_report(4),
     {{0, "v", "body\n"}}},
    {"ByteOrderMarkOnALaterLineIsText",
     "#beginglsl vertexshader v\n\xEF\xBB\xBF#endglsl\n",
     false,
     fault + "Unexpected EOF encountered, missing #endglsl.\n" + line_report(3),
     {{0, "v", "\xEF\xBB\xBF#endglsl\n"}}},
};

// Each case expects the registry to hold its own entries and no others, so cases that shared a
// process would fail on what earlier ones left behind.
class LoadShaderSourceTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadShaderSourceTest, GivesResultMessagesAndEntries) {
    const LoadCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.write_file("shaders.glsl", c.content);
    const LoadOutcome outcome = load(path);
    EXPECT_EQ(outcome.result, c.result);
    // The expected text is compared whole, so a successful load must print nothing and a failing
    // one must give a single report.
    EXPECT_EQ(outcome.messages, with_file(c.messages, path));
    // Checked after failures too, because a load that returns false still keeps the blocks it had
    // registered.
    expect_registry(c.entries);
}

// GoogleTest builds test names from these strings, so each case name must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Files, LoadShaderSourceTest, ::testing::ValuesIn(loadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Names under which no file can be read: the open failure alone, and the registry untouched.
class UnreadableFileTest : public ::testing::TestWithParam<UnreadableCase> {};

// The message ends with the path and has no line report, unlike the other load errors, because no
// line was read.
TEST_P(UnreadableFileTest, GivesOnlyTheOpenFailure) {
    TempDir dir;
    const std::string path = dir.path() + "/shaders.glsl";
    // The case itself prepares the path, so the same checks serve every way in which a file can be
    // unreadable.
    GetParam().make(path);
    const LoadOutcome outcome = load(path);
    EXPECT_FALSE(outcome.result);
    EXPECT_EQ(outcome.messages, fault + "Failed to open shader source file " + path + ".\n");
    expect_registry({});
}

// The case names become part of the test names here too, under the same rules.
INSTANTIATE_TEST_SUITE_P(Names, UnreadableFileTest, ::testing::ValuesIn(unreadableCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Follows one registry through four loads, two that add a block and two that fail. The steps
// depend on each other: the duplicate exists only because the second file was loaded before.
TEST(LoadShaderSource, LaterLoadsAddToTheRegistry) {
    TempDir dir;
    const std::string first =
        dir.write_file("first.glsl", "#beginglsl vertexshader v\nvoid main() {}\n#endglsl\n");
    const std::string second =
        dir.write_file("second.glsl", "text\n#beginglsl fragmentshader f\n#endglsl\n");
    const std::string empty = dir.write_file("empty.glsl", "");
    // Expected after the second load and again after each failed one, since neither failure may
    // add, drop or change an entry.
    const std::vector<Entry> both = {{0, "v", "void main() {}\n"}, {1, "f", ""}};

    EXPECT_TRUE(load(first).result);
    EXPECT_TRUE(load(second).result);
    expect_registry(both);

    // Loading a file again collides with its own names at its first begin line.
    LoadOutcome again = load(second);
    EXPECT_FALSE(again.result);
    EXPECT_EQ(again.messages,
              "GlShaderMgr::AllocateShdrInfo: Duplicated shader code block name `f'.\n" +
                  with_file(line_report(2), second));
    expect_registry(both);

    // At least one block must come from the file being loaded, whatever came before.
    again = load(empty);
    // The registry already holds two blocks at this point, so a check for a non-empty registry
    // would wrongly let the empty file pass.
    EXPECT_FALSE(again.result);
    EXPECT_EQ(again.messages,
              fault + "File contained no #beginglsl line!\n" + with_file(line_report(1), empty));
    expect_registry(both);
}

} // namespace
