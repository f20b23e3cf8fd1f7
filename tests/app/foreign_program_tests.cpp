// The builds of the program for other systems, each run here on a private X server through what
// runs that system's programs, whose OpenGL goes through the X server to a Mesa driver.
#include "tests/app/foreign_build.h"
#include "tests/app/scene_dir.h"
#include "tests/support/picture_probes.h"
#include "tests/support/program_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>

using namespace std::chrono_literals;

TEST_P(ForeignProgramTest, ShowsThePictureOfItsFolderAndEndsOnEscape) {
    ASSERT_NO_FATAL_FAILURE(start(build().folder));
    ASSERT_NO_FATAL_FAILURE(find_square());
    if (auto mismatch = probe_picture(*clientArea, load_picture(picture()), 1.5, 6)) {
        ADD_FAILURE() << *mismatch;
    }
    ASSERT_TRUE(run->x_server().press_key(run->window(), "Escape"));
    expect_clean_exit();
}

// Each start-up line reaches standard output, a file here, as soon as it is printed: they are
// all there while the window is still open, not only once the program has ended.
TEST_P(ForeignProgramTest, StartupLinesAppearWhileTheWindowIsOpen) {
    ASSERT_NO_FATAL_FAILURE(start(build().folder));
    ASSERT_NO_FATAL_FAILURE(find_square());
    const auto printed = [this] {
        const std::string out = run->process().stdout_text();
        return build().asLines ? build().asLines(out) : out;
    };
    const std::regex lines(startupLinesPattern);
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!std::regex_match(printed(), lines) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(run->process().running()) << "ended before Escape";
    EXPECT_TRUE(std::regex_match(printed(), lines)) << "held back: " << printed();
    ASSERT_TRUE(run->x_server().press_key(run->window(), "Escape"));
    expect_clean_exit();
}

TEST_P(ForeignProgramTest, PictureStandsUprightAndUnmirrored) {
    const SceneDir dir(quadrant_bmp_file());
    ASSERT_NO_FATAL_FAILURE(start(dir.path()));
    ASSERT_NO_FATAL_FAILURE(find_square());
    if (auto mismatch = probe_quadrants(*clientArea)) {
        ADD_FAILURE() << *mismatch;
    }
    ASSERT_TRUE(run->x_server().press_key(run->window(), "Escape"));
    expect_clean_exit();
}

TEST_P(ForeignProgramTest, CloseControlEndsWithStatusZero) {
    ASSERT_NO_FATAL_FAILURE(start(dataDir, true));
    ASSERT_NO_FATAL_FAILURE(find_square());
    ASSERT_EQ(run->x_server().run({"wmctrl", "-c", "Quillmoss"}), 0);
    expect_clean_exit();
}

TEST_P(ForeignProgramTest, MissingPictureIsReportedAndTheLoopRuns) {
    const SceneDir dir("");
    ASSERT_NO_FATAL_FAILURE(start(dir.path()));
    EXPECT_FALSE(run->process().wait_for_exit(500ms)) << "the frame loop did not start";
    ASSERT_TRUE(run->x_server().press_key(run->window(), "Escape"));
    expect_clean_exit("", "Unable to open file: RedLeavesTexture\\.bmp\n");
}

TEST_P(ForeignProgramTest, BrokenShaderIsReportedAndAPlainSquareDrawn) {
    const SceneDir dir(default_picture_file(), broken_shaders());
    ASSERT_NO_FATAL_FAILURE(start(dir.path()));
    ASSERT_NO_FATAL_FAILURE(find_square());
    if (auto mismatch = probe_uniform_square(*clientArea, {255, 255, 255}, 0)) {
        ADD_FAILURE() << *mismatch;
    }
    ASSERT_TRUE(run->x_server().press_key(run->window(), "Escape"));
    expect_clean_exit("OpenGL ERROR: GL_INVALID_VALUE\\.\n", brokenShaderMessagesPattern);
}

TEST_P(ForeignProgramTest, IdleWindowUsesNextToNoProcessorTime) {
    ASSERT_NO_FATAL_FAILURE(start(dataDir));
    ASSERT_NO_FATAL_FAILURE(find_square());
    std::this_thread::sleep_for(500ms); // let start-up settle
    const long long ticks = cpu_ticks_over(
        run->process().pid(), 3s, std::string("idle window of the ") + build().name + " build");
    EXPECT_LE(ticks * seconds_per_tick(), build().idleSecondsLimit)
        << "the window is busy while idle";
    ASSERT_TRUE(run->x_server().press_key(run->window(), "Escape"));
    expect_clean_exit();
}

// The builds themselves are instantiated in files of their own, one test program each, since
// their tests take turns on different resources.
