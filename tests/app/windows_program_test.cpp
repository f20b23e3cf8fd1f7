// The Windows build of the program, as scripts/build-windows leaves it for users, under wine on
// a private X server: wine's OpenGL goes through the X server to the same Mesa driver.
#include "tests/app/scene_dir.h"
#include "tests/support/picture_probes.h"
#include "tests/support/program_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

const std::string windowsBuild = QUILLMOSS_WINDOWS_BUILD;
const std::string windowsProgram = windowsBuild + "/Quillmoss/quillmoss.exe";

// The Windows C runtime writes its text streams in text mode, each line ending in CR LF: the
// lines of a stream with every line's CR taken off, or a note of the first line without one.
std::string lines_without_cr(const std::string& text) {
    std::string lines;
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
        if (end == start || text[end - 1] != '\r') {
            return "a line without its CR: " + text.substr(start, end - start + 1);
        }
        lines += text.substr(start, end - start - 1) + "\n";
    }
    return lines;
}

class WindowsProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (windowsBuild.empty() || !std::filesystem::exists(windowsProgram)) {
            GTEST_SKIP() << "no Windows build to test; scripts/build-windows makes one";
        }
    }

    // Starts the program in the folder and waits for its window.
    void start(const std::string& workingDir, bool withWindowManager = false) {
        ProgramRun::Options options;
        options.argv = {"wine", windowsProgram};
        options.workingDir = workingDir;
        options.setEnv = {"WINEPREFIX=" + windowsBuild + "/wineprefix", "WINEDEBUG=-all"};
        options.withWindowManager = withWindowManager;
        options.windowTimeoutSeconds = 60;
        run = std::make_unique<ProgramRun>(options);
        ASSERT_FALSE(run->window().empty())
            << "no window appeared; stderr: " << run->process().stderr_text();
    }

    // Waits for the square in an 800 by 600 client area of the window.
    void find_square() {
        const Screenshot shot = run->screenshot_when(
            [](const Screenshot& s) { return find_client_area(s, 800, 600).has_value(); }, 10s);
        clientArea = find_client_area(shot, 800, 600);
        ASSERT_TRUE(clientArea.has_value()) << "no 800 by 600 client area with the square";
    }

    void expect_clean_exit(const std::string& stdoutAfterStartup = "",
                           const std::string& stderrPattern = "") {
        ::expect_clean_exit(run->process(), 20s, stdoutAfterStartup, stderrPattern,
                            lines_without_cr);
    }

    std::unique_ptr<ProgramRun> run;
    std::optional<Screenshot> clientArea;
};

TEST_F(WindowsProgramTest, ShowsThePictureOfItsFolderAndEndsOnEscape) {
    start(windowsBuild + "/Quillmoss");
    find_square();
    if (auto mismatch = probe_picture(
            *clientArea, load_picture(windowsBuild + "/Quillmoss/RedLeavesTexture.bmp"), 1.5, 6)) {
        ADD_FAILURE() << *mismatch;
    }
    ASSERT_TRUE(run->x_server().press_key(run->window(), "Escape"));
    expect_clean_exit();
}

TEST_F(WindowsProgramTest, PictureStandsUprightAndUnmirrored) {
    const SceneDir dir(quadrant_bmp_file());
    start(dir.path());
    find_square();
    if (auto mismatch = probe_quadrants(*clientArea)) {
        ADD_FAILURE() << *mismatch;
    }
    ASSERT_TRUE(run->x_server().press_key(run->window(), "Escape"));
    expect_clean_exit();
}

TEST_F(WindowsProgramTest, CloseControlEndsWithStatusZero) {
    start(dataDir, true);
    find_square();
    ASSERT_EQ(run->x_server().run({"wmctrl", "-c", "Quillmoss"}), 0);
    expect_clean_exit();
}

TEST_F(WindowsProgramTest, MissingPictureIsReportedAndTheLoopRuns) {
    const SceneDir dir("");
    start(dir.path());
    EXPECT_FALSE(run->process().wait_for_exit(500ms)) << "the frame loop did not start";
    ASSERT_TRUE(run->x_server().press_key(run->window(), "Escape"));
    expect_clean_exit("", "Unable to open file: RedLeavesTexture\\.bmp\n");
}

TEST_F(WindowsProgramTest, BrokenShaderIsReportedAndAPlainSquareDrawn) {
    const SceneDir dir(default_picture_file(), broken_shaders());
    start(dir.path());
    find_square();
    if (auto mismatch = probe_uniform_square(*clientArea, {255, 255, 255}, 0)) {
        ADD_FAILURE() << *mismatch;
    }
    ASSERT_TRUE(run->x_server().press_key(run->window(), "Escape"));
    expect_clean_exit("OpenGL ERROR: GL_INVALID_VALUE\\.\n", brokenShaderMessagesPattern);
}

TEST_F(WindowsProgramTest, IdleWindowUsesNextToNoProcessorTime) {
    start(dataDir);
    find_square();
    const long long ticks =
        cpu_ticks_over(run->process().pid(), 3s, "idle window of the Windows build under wine");
    EXPECT_LE(ticks * seconds_per_tick(), 0.3) << "the window is busy while idle";
    ASSERT_TRUE(run->x_server().press_key(run->window(), "Escape"));
    expect_clean_exit();
}

} // namespace
