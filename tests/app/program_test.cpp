// The native program end to end, on a private X server of its own, driven by real input, on
// each of Mesa's drivers: the rows of the table of program runs that every build shares, and
// what only the native build can show (its frames, counted by a preloaded library).
#include "tests/app/driver_row.h"
#include "tests/app/program_build.h"
#include "tests/support/program_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <regex>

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

TEST_P(ProgramTest, EscapeWithModifiersEndsItToo) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(xServer->press_key(window, "ctrl+shift+Escape"));
    expect_clean_exit();
}

// A frame is drawn at first, on a new size and when the window is exposed again; nothing else
// draws one, no key but Escape ends the program, and Escape ends it without another frame.
TEST_P(ProgramTest, FramesAreDrawnOnlyWhenThePictureNeedsThem) {
    ASSERT_NO_FATAL_FAILURE(start(false, true));
    const SwapLog& swaps = run->swap_log();
    const int first = swaps.frames_once_settled();
    EXPECT_GE(first, 1);

    for (const char* key : {"a", "Return", "space", "q", "F1", "shift+F1"}) {
        ASSERT_TRUE(xServer->press_key(window, key));
    }
    ASSERT_EQ(xServer->run({"xdotool", "mousemove", "--window", window, "30", "40"}), 0);
    ASSERT_EQ(xServer->run({"xdotool", "mousemove", "--window", window, "700", "500"}), 0);
    EXPECT_EQ(swaps.frames_once_settled(), first) << "keys or pointer motion drew frames";

    // The frame at the new size comes after the keys were handled, so it shows that none of
    // them ended the program.
    ASSERT_EQ(xServer->run({"xdotool", "windowsize", "--sync", window, "640", "480"}), 0);
    const int resized = swaps.frames_once_settled();
    EXPECT_GT(resized, first) << "no frame at the new size";
    EXPECT_TRUE(program->running()) << "ended on a key other than Escape";

    ASSERT_EQ(xServer->run({"xdotool", "windowunmap", "--sync", window}), 0);
    ASSERT_EQ(xServer->run({"xdotool", "windowmap", "--sync", window}), 0);
    const int exposed = swaps.frames_once_settled();
    EXPECT_GT(exposed, resized) << "no frame when the window was exposed again";

    ASSERT_TRUE(xServer->press_key(window, "Escape"));
    expect_clean_exit();
    EXPECT_EQ(swaps.frames(), exposed) << "a frame after Escape";
}

INSTANTIATE_TEST_SUITE_P(Drivers, ProgramTest, ::testing::ValuesIn(gl_drivers()), driver_row_name);
INSTANTIATE_TEST_SUITE_P(Drivers, ProgramRunTest, ::testing::ValuesIn(native_builds()),
                         program_build_name);

TEST(ProgramFailure, NoDisplayMeansNoWindowAndStatus255) {
    // No X server, and no Wayland compositor in an empty runtime directory.
    const TempDir runtimeDir;
    ChildProcess::Options options;
    options.workingDir = QUILLMOSS_DATA_DIR;
    options.setEnv = {"XDG_RUNTIME_DIR=" + runtimeDir.path()};
    options.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"};
    const std::unique_ptr<ChildProcess> program =
        launch(native_build(gl_driver("Llvmpipe")).command(), options);
    ASSERT_TRUE(program->wait_for_exit(10s));
    EXPECT_EQ(program->exit_status(), 255);
    EXPECT_EQ(program->stdout_text(), "Failed to create GLFW window!
");
    // GLFW's reasons, as it words them (GLFW 3.3 and 3.4 differ), one a line: the reason
    // initialisation failed, then the refusal of each call made after it.
    EXPECT_TRUE(std::regex_match(program->stderr_text(),
                                 std::regex("[^
]+
(The GLFW library is not initialized
)+")))
        << program->stderr_text();
}

} // namespace
