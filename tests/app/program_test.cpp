// The built program end to end, on a private X server of its own, driven by real input, on
// each of Mesa's drivers.
#include "tests/app/driver_row.h"
#include "tests/support/program_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <regex>
#include <thread>

namespace {

using namespace std::chrono_literals;

class ProgramTest : public DriverRowTest<> {
  protected:
    void start(bool withWindowManager = false, bool countFrames = false) {
        ProgramRun::Options options;
        options.workingDir = QUILLMOSS_DATA_DIR;
        options.withWindowManager = withWindowManager;
        options.countFrames = countFrames;
        ASSERT_NO_FATAL_FAILURE(DriverRowTest<>::start(options));
        xServer = &run->x_server();
        program = &run->process();
        window = run->window();
    }

    void expect_clean_exit() { ::expect_clean_exit(*program, 10s); }

    PrivateXServer* xServer = nullptr;
    ChildProcess* program = nullptr;
    std::string window;
};

TEST_P(ProgramTest, EscapeEndsWithStatusZeroAfterTheStartupLines) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(xServer->press_key(window, "Escape"));
    expect_clean_exit();
}

TEST_P(ProgramTest, EscapeWithModifiersEndsItToo) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(xServer->press_key(window, "ctrl+shift+Escape"));
    expect_clean_exit();
}

TEST_P(ProgramTest, CloseControlEndsWithStatusZero) {
    ASSERT_NO_FATAL_FAILURE(start(true));
    ASSERT_EQ(xServer->run({"wmctrl", "-c", "Quillmoss"}), 0);
    expect_clean_exit();
}

TEST_P(ProgramTest, OtherKeysLeaveItRunning) {
    ASSERT_NO_FATAL_FAILURE(start());
    for (const char* key : {"a", "Return", "space", "q", "F1"}) {
        ASSERT_TRUE(xServer->press_key(window, key));
    }
    EXPECT_FALSE(program->wait_for_exit(1s)) << "ended on a key other than Escape";
    ASSERT_TRUE(xServer->press_key(window, "Escape"));
    expect_clean_exit();
}

TEST_P(ProgramTest, IdleWindowUsesNextToNoProcessorTime) {
    ASSERT_NO_FATAL_FAILURE(start());
    std::this_thread::sleep_for(500ms); // let start-up settle
    const long long ticks =
        cpu_ticks_over(program->pid(), 3s, std::string("idle window on X11, ") + driver().name);
    EXPECT_LE(ticks * seconds_per_tick(), 0.3) << "the window is busy while idle";
    ASSERT_TRUE(xServer->press_key(window, "Escape"));
    expect_clean_exit();
}

TEST_P(ProgramTest, StartupLinesReachAFileWhileItRuns) {
    ASSERT_NO_FATAL_FAILURE(start());
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!std::regex_match(program->stdout_text(), std::regex(startupLinesPattern)) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(program->running());
    EXPECT_TRUE(std::regex_match(program->stdout_text(), std::regex(startupLinesPattern)))
        << "held back: " << program->stdout_text();
    ASSERT_TRUE(xServer->press_key(window, "Escape"));
    expect_clean_exit();
}

// A frame is drawn at first, on a new size and when the window is exposed again; nothing else
// draws one, and Escape ends the program without another.
TEST_P(ProgramTest, FramesAreDrawnOnlyWhenThePictureNeedsThem) {
    ASSERT_NO_FATAL_FAILURE(start(false, true));
    const SwapLog& swaps = run->swap_log();
    const int first = swaps.frames_once_settled();
    EXPECT_GE(first, 1);

    for (const char* key : {"a", "space", "shift+F1"}) {
        ASSERT_TRUE(xServer->press_key(window, key));
    }
    ASSERT_EQ(xServer->run({"xdotool", "mousemove", "--window", window, "30", "40"}), 0);
    ASSERT_EQ(xServer->run({"xdotool", "mousemove", "--window", window, "700", "500"}), 0);
    EXPECT_EQ(swaps.frames_once_settled(), first) << "keys or pointer motion drew frames";

    ASSERT_EQ(xServer->run({"xdotool", "windowsize", "--sync", window, "640", "480"}), 0);
    const int resized = swaps.frames_once_settled();
    EXPECT_GT(resized, first) << "no frame at the new size";

    ASSERT_EQ(xServer->run({"xdotool", "windowunmap", "--sync", window}), 0);
    ASSERT_EQ(xServer->run({"xdotool", "windowmap", "--sync", window}), 0);
    const int exposed = swaps.frames_once_settled();
    EXPECT_GT(exposed, resized) << "no frame when the window was exposed again";

    ASSERT_TRUE(xServer->press_key(window, "Escape"));
    expect_clean_exit();
    EXPECT_EQ(swaps.frames(), exposed) << "a frame after Escape";
}

INSTANTIATE_TEST_SUITE_P(Drivers, ProgramTest, ::testing::ValuesIn(gl_drivers()), driver_row_name);

TEST(ProgramFailure, NoDisplayMeansNoWindowAndStatus255) {
    // No X server, and no Wayland compositor in an empty runtime directory.
    const TempDir runtimeDir;
    ChildProcess::Options options;
    options.workingDir = QUILLMOSS_DATA_DIR;
    options.setEnv = {"XDG_RUNTIME_DIR=" + runtimeDir.path()};
    options.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"};
    ChildProcess program({QUILLMOSS_BINARY}, options);
    ASSERT_TRUE(program.wait_for_exit(10s));
    EXPECT_EQ(program.exit_status(), 255);
    EXPECT_EQ(program.stdout_text(), "Failed to create GLFW window!\n");
    // GLFW's reasons, as it words them (GLFW 3.3 and 3.4 differ), with no newline added
    // between the reason initialisation failed and the one window creation failed.
    EXPECT_TRUE(std::regex_match(program.stderr_text(),
                                 std::regex("[^\n]+The GLFW library is not initialized")))
        << program.stderr_text();
}

} // namespace
