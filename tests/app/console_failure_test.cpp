// What the Windows program shows of its console when it fails in a console of its own: whether
// the console closes with it, and the lines read back from the console's screen buffer.
#include "app/console_failure.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// GetConsoleProcessList counts the program itself: alone in a console that Explorer or a
// shortcut gave it, with a shell or another program in one it was started from, and none where
// it has no console (started detached, its output a file or a pipe).
TEST(ConsoleFailure, OnlyAConsoleOfItsOwnClosesWithTheProgram) {
    EXPECT_TRUE(console_closes_with_program(1));
    for (const unsigned long shared : {0ul, 2ul, 3ul, 64ul}) {
        EXPECT_FALSE(console_closes_with_program(shared)) << shared << " processes";
    }
}

struct ScreenCase {
    const char* name;
    std::wstring cells; // the screen buffer's rows, one after another
    std::size_t width;
    std::wstring lines;
};

std::ostream& operator<<(std::ostream& out, const ScreenCase& screen) {
    return out << screen.name;
}

class ConsoleLinesTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ConsoleLinesTest, ReadsTheLinesTheConsoleShows) {
    EXPECT_EQ(console_lines(GetParam().cells, GetParam().width), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ConsoleLinesTest,
    ::testing::Values(
        ScreenCase{"Empty", L"", 8, L""}, ScreenCase{"NoWidth", L"abc", 0, L""},
        ScreenCase{"BlankRows",
                   L"        "
                   L"        ",
                   8, L""},
        ScreenCase{"RowsLoseTrailingBlanks",
                   L"Render  "
                   L"ab  c   "
                   L"        ",
                   8, L"Render\nab  c"},
        ScreenCase{"BlankLineBetween",
                   L"one     "
                   L"        "
                   L"two     ",
                   8, L"one\n\ntwo"},
        ScreenCase{"LeadingBlankLine",
                   L"        "
                   L"text    ",
                   8, L"\ntext"},
        // A line longer than the console is wide wraps onto the rows below it.
        ScreenCase{"WrappedLine",
                   L"OpenGL 3"
                   L".0 is re"
                   L"quired. "
                   L"next    ",
                   8, L"OpenGL 3.0 is required.\nnext"},
        // The buffer is read up to the cursor's row, which the program may not have filled.
        ScreenCase{"ShortLastRow",
                   L"full row"
                   L"end",
                   8, L"full rowend"},
        ScreenCase{"ShortRowAfterLine",
                   L"line    "
                   L"end",
                   8, L"line\nend"}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return info.param.name; });

} // namespace
