// The one table of program runs: every build of the program, native on each of Mesa's drivers
// and for other systems through what runs their programs here, started on a private X server of
// its own and driven by real input, shows the same behaviours. Each build's rows are
// instantiated in the test program of its own (program_test.cpp, windows_program_test.cpp,
// arm64_program_test.cpp), since their tests take turns on different resources.
#include "tests/app/program_build.h"
#include "tests/app/scene_dir.h"
#include "tests/support/idle_check.h"
#include "tests/support/missing_tools.h"
#include "tests/support/picture_probes.h"
#include "tests/support/program_run.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <regex>
#include <string>

using namespace std::chrono_literals;

void ProgramRunTest::SetUp() {
    if (build().folder.empty() || !std::filesystem::exists(build().program)) {
        GTEST_SKIP() << "no " << build().name << " build to test; " << build().builtBy
                     << " makes one";
    }
    if (!build().runner.empty()) {
        if (const auto reason = missing_tools({build().runner.front()})) {
            GTEST_SKIP() << *reason;
        }
    }
}

void ProgramRunTest::start(const std::string& workingDir, bool withWindowManager) {
    ProgramRun::Options options;
    options.workingDir = workingDir;
    options.withWindowManager = withWindowManager;
    options.windowTimeoutSeconds = 60;
    start_program(build(), options, run);
}

void ProgramRunTest::find_square() {
    // As long as the window may take: under qemu on a loaded machine the ARM build's first
    // frame, from a JIT compiler that is itself emulated, has come after more than 30 s.
    const Screenshot shot = run->screenshot_when(
        [](const Screenshot& s) { return find_client_area(s, 800, 600).has_value(); }, 60s);
    clientArea = find_client_area(shot, 800, 600);
    ASSERT_TRUE(clientArea.has_value()) << "no 800 by 600 client area with the square";
}

void ProgramRunTest::wait_until_resting() {
    const Limit limit = resting_limit();
    ASSERT_TRUE(::wait_until_resting(run->process().pid(), limit))
        << limit.ran_out("it to rest, using no processor time for 500 ms");
}

void ProgramRunTest::expect_clean_exit(const std::string& stdoutAfterStartup,
                                       const std::string& stderrPattern) {
    ::expect_clean_exit(run->process(), 20s, stdoutAfterStartup, stderrPattern, build().asLines);
    if (build().killedBy != nullptr && run->process().term_signal() == SIGKILL) {
        ADD_FAILURE() << "SIGKILL, under " << build().name << ", comes from " << build().killedBy
                      << ": its end took that long; the machine may be loaded";
    }
}

std::string ProgramRunTest::printed() const {
    return printed_by(build(), run->process());
}

TEST_P(ProgramRunTest, ShowsThePictureOfItsFolderAndEndsOnEscape) {
    ASSERT_NO_FATAL_FAILURE(start(build().folder));
    ASSERT_NO_FATAL_FAILURE(find_square());
    // The square is the centred 80%: its first column is 80 and its first row 60.
    const Rgb black{0, 0, 0};
    EXPECT_TRUE(colours_match(clientArea->at(79, 300), black, 0)) << "drawn left of column 80";
    EXPECT_FALSE(colours_match(clientArea->at(80, 300), black, 0)) << "column 80 not drawn";
    EXPECT_TRUE(colours_match(clientArea->at(400, 59), black, 0)) << "drawn above row 60";
    EXPECT_FALSE(colours_match(clientArea->at(400, 60), black, 0)) << "row 60 not drawn";
    if (auto mismatch = probe_picture(*clientArea, load_picture(picture()), 1.5, 6)) {
        ADD_FAILURE() << *mismatch;
    }
    ASSERT_TRUE(run->x_server().press_key(run->window(), "Escape"));
    expect_clean_exit();
}

// Each start-up line reaches standard output, a file here, as soon as it is printed: they are
// all there while the window is still open, not only once the program has ended.
TEST_P(ProgramRunTest, StartupLinesAppearWhileTheWindowIsOpen) {
    ASSERT_NO_FATAL_FAILURE(start(build().folder));
    ASSERT_NO_FATAL_FAILURE(find_square());
    EXPECT_TRUE(run->process().running()) << "ended before Escape";
    EXPECT_TRUE(std::regex_match(printed(), std::regex(startupLinesPattern)))
        << "held back: " << printed();
    EXPECT_TRUE(std::regex_match(version_line(printed()), std::regex(build().versionPattern)))
        << "not the driver's own version: " << printed();
    ASSERT_TRUE(run->x_server().press_key(run->window(), "Escape"));
    expect_clean_exit();
}

TEST_P(ProgramRunTest, PictureStandsUprightAndUnmirrored) {
    const SceneDir dir(quadrant_bmp_file());
    ASSERT_NO_FATAL_FAILURE(start(dir.path()));
    ASSERT_NO_FATAL_FAILURE(find_square());
    if (auto mismatch = probe_quadrants(*clientArea)) {
        ADD_FAILURE() << *mismatch;
    }
    ASSERT_TRUE(run->x_server().press_key(run->window(), "Escape"));
    expect_clean_exit();
}

TEST_P(ProgramRunTest, CloseControlEndsWithStatusZero) {
    if (const auto reason = missing_tools({"openbox", "wmctrl"})) {
        GTEST_SKIP() << *reason;
    }
    ASSERT_NO_FATAL_FAILURE(start(build().folder, true));
    ASSERT_NO_FATAL_FAILURE(find_square());
    ASSERT_EQ(run->x_server().run({"wmctrl", "-c", "Quillmoss"}), 0);
    expect_clean_exit();
}

TEST_P(ProgramRunTest, MissingPictureIsReportedAndTheLoopRuns) {
    const SceneDir dir("");
    ASSERT_NO_FATAL_FAILURE(start(dir.path()));
    ASSERT_NO_FATAL_FAILURE(wait_until_resting());
    EXPECT_TRUE(run->process().running()) << "the frame loop did not start";
    ASSERT_TRUE(run->x_server().press_key(run->window(), "Escape"));
    expect_clean_exit("", "Unable to open file: RedLeavesTexture\\.bmp\n");
}

TEST_P(ProgramRunTest, BrokenShaderIsReportedAndAPlainSquareDrawn) {
    const SceneDir dir(default_picture_file(), broken_shaders());
    ASSERT_NO_FATAL_FAILURE(start(dir.path()));
    ASSERT_NO_FATAL_FAILURE(find_square());
    // Without a program the compatibility profile draws the square in the current colour.
    if (auto mismatch = probe_uniform_square(*clientArea, {255, 255, 255}, 0)) {
        ADD_FAILURE() << *mismatch;
    }
    ASSERT_TRUE(run->x_server().press_key(run->window(), "Escape"));
    // Mesa raises two errors without a program, asking program 0 for the sampler's location
    // and then setting a uniform with no program in use, but keeps only the first until it is
    // read: one line, on every driver.
    expect_clean_exit("OpenGL ERROR: GL_INVALID_VALUE\\.\n", brokenShaderMessagesPattern);
}

TEST_P(ProgramRunTest, IdleWindowUsesNextToNoProcessorTime) {
    ASSERT_NO_FATAL_FAILURE(start(build().folder));
    ASSERT_NO_FATAL_FAILURE(find_square());
    ASSERT_NO_FATAL_FAILURE(
        expect_idle(run->process().pid(), build().idleTicksLimit,
                    std::string("idle window of the ") + build().name + " build"));
    ASSERT_TRUE(run->x_server().press_key(run->window(), "Escape"));
    expect_clean_exit();
}
