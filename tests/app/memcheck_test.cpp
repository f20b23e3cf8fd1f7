// One whole run of the program under valgrind's memcheck, with the default data.
#include "tests/app/program_build.h"
#include "tests/support/missing_tools.h"
#include "tests/support/picture_probes.h"
#include "tests/support/program_run.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace std::chrono_literals;

// Runs the native llvmpipe build with valgrind as its runner, waits for a drawn square and ends it
// with Escape; only then is memcheck's log judged, since the leak check and error summary are
// written at exit.
TEST(Memcheck, WholeRunShowsNoErrorInTheProgram) {
    if (const auto reason = missing_tools({"valgrind"})) {
        GTEST_SKIP() << *reason;
    }
    // Declared before run, so the folder outlives the process logging into it.
    TempDir logDir;
    const std::string log = logDir.path() + "/memcheck.log";
    ProgramBuild underMemcheck = native_build(gl_driver("Llvmpipe"));
    underMemcheck.runner = {
        "valgrind",
        "--tool=memcheck",
        "--keep-debuginfo=yes", // names the driver's frames even after it unloads
        "--leak-check=full",
        "--show-leak-kinds=definite",
        "--errors-for-leak-kinds=definite",
        "--num-callers=40",
        "--error-exitcode=99",
        "--suppressions=" QUILLMOSS_SOURCE_DIR "/tests/valgrind.supp",
        "--log-file=" + log};
    ProgramRun::Options options;
    options.workingDir = QUILLMOSS_DATA_DIR;
    // start_program allows this long for the window, then again for the start-up lines; memcheck
    // slows both greatly.
    options.windowTimeoutSeconds = 180;
    std::unique_ptr<ProgramRun> run;
    ASSERT_NO_FATAL_FAILURE(start_program(underMemcheck, options, run)) << read_whole_file(log);
    // The whole run, the first frame's draw included, is what is checked.
    EXPECT_TRUE(square_drawn(run->screenshot_when(square_drawn, 180s)))
        << "no square drawn under memcheck";
    ASSERT_TRUE(run->close_with_escape(180s));
    const std::string report = read_whole_file(log);
    const std::size_t summary = report.find("HEAP SUMMARY");
    std::printf("%s", report.substr(summary == std::string::npos ? 0 : summary).c_str());
    // Memcheck turns the status into 99 when it counts errors, definite leaks included.
    EXPECT_EQ(run->process().exit_status(), 0) << report;
    EXPECT_NE(report.find("ERROR SUMMARY: 0 errors"), std::string::npos) << report;
    // Memcheck's own messages go to the log file, so they cannot fill this stream.
    EXPECT_EQ(run->process().stderr_text(), "");
}

} // namespace
