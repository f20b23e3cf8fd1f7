// The native program end to end, on a private X server of its own, driven by real input, on
// each of Mesa's drivers: the rows of the table of program runs that every build shares. What
// its frames show, counted by a preloaded library, the desktop table shows on every desktop
// (desktop_test.cpp), X11 among them; here, the program without any display.
#include "tests/app/program_build.h"
#include "tests/support/program_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <regex>

namespace {

using namespace std::chrono_literals;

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
    ASSERT_TRUE(ends_within(*program, 10s));
    EXPECT_EQ(program->exit_status(), 255);
    EXPECT_EQ(program->stdout_text(), "Failed to create GLFW window!\n");
    // GLFW's reasons, as it words them (GLFW 3.3 and 3.4 differ), one a line: the reason
    // initialisation failed, then the refusal of each call made after it.
    EXPECT_TRUE(std::regex_match(program->stderr_text(),
                                 std::regex("[^\n]+\n(The GLFW library is not initialized\n)+")))
        << program->stderr_text();
}

} // namespace
