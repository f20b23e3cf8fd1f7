// The built program end to end, on a private X server of its own, driven by real input.
#include "tests/support/program_run.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <memory>
#include <regex>
#include <thread>

namespace {

using namespace std::chrono_literals;

std::unique_ptr<ChildProcess> start_program(const std::vector<std::string>& setEnv,
                                            const std::vector<std::string>& unsetEnv = {}) {
    ChildProcess::Options options;
    options.workingDir = QUILLMOSS_DATA_DIR;
    options.setEnv = setEnv;
    options.unsetEnv = unsetEnv;
    return std::make_unique<ChildProcess>(std::vector<std::string>{QUILLMOSS_BINARY}, options);
}

class ProgramTest : public ::testing::Test {
  protected:
    void start(bool withWindowManager = false) {
        ProgramRun::Options options;
        options.argv = {QUILLMOSS_BINARY};
        options.workingDir = QUILLMOSS_DATA_DIR;
        options.withWindowManager = withWindowManager;
        run = std::make_unique<ProgramRun>(options);
        xServer = &run->x_server();
        program = &run->process();
        window = run->window();
        ASSERT_FALSE(window.empty()) << "no window appeared; stderr: " << program->stderr_text();
    }

    void expect_clean_exit() {
        ASSERT_TRUE(program->wait_for_exit(10s)) << "the program did not end";
        EXPECT_EQ(program->term_signal(), 0);
        EXPECT_EQ(program->exit_status(), 0);
        EXPECT_TRUE(std::regex_match(program->stdout_text(), std::regex(startupLinesPattern)))
            << program->stdout_text();
        EXPECT_EQ(program->stderr_text(), "");
    }

    std::unique_ptr<ProgramRun> run;
    PrivateXServer* xServer = nullptr;
    ChildProcess* program = nullptr;
    std::string window;
};

TEST_F(ProgramTest, EscapeEndsWithStatusZeroAfterTheStartupLines) {
    start();
    ASSERT_TRUE(xServer->press_key(window, "Escape"));
    expect_clean_exit();
}

TEST_F(ProgramTest, EscapeWithModifiersEndsItToo) {
    start();
    ASSERT_TRUE(xServer->press_key(window, "ctrl+shift+Escape"));
    expect_clean_exit();
}

TEST_F(ProgramTest, CloseControlEndsWithStatusZero) {
    start(true);
    ASSERT_EQ(xServer->run({"wmctrl", "-c", "Quillmoss"}), 0);
    expect_clean_exit();
}

TEST_F(ProgramTest, OtherKeysLeaveItRunning) {
    start();
    for (const char* key : {"a", "Return", "space", "q", "F1"}) {
        ASSERT_TRUE(xServer->press_key(window, key));
    }
    EXPECT_FALSE(program->wait_for_exit(1s)) << "ended on a key other than Escape";
    ASSERT_TRUE(xServer->press_key(window, "Escape"));
    expect_clean_exit();
}

TEST_F(ProgramTest, IdleWindowUsesNextToNoProcessorTime) {
    start();
    std::this_thread::sleep_for(500ms); // let start-up settle
    const double before = process_cpu_seconds(program->pid());
    const auto idle = 3s;
    std::this_thread::sleep_for(idle);
    const double used = process_cpu_seconds(program->pid()) - before;
    const double share = used / std::chrono::duration<double>(idle).count();
    std::printf("idle window: %.3f s of processor time in %.0f s (%.2f%%)\n", used,
                std::chrono::duration<double>(idle).count(), share * 100.0);
    EXPECT_LT(share, 0.10) << "the window is busy while idle";
    ASSERT_TRUE(xServer->press_key(window, "Escape"));
    expect_clean_exit();
}

TEST(ProgramFailure, NoDisplayMeansNoWindowAndStatus255) {
    auto program = start_program({}, {"DISPLAY", "WAYLAND_DISPLAY"});
    ASSERT_TRUE(program->wait_for_exit(10s));
    EXPECT_EQ(program->exit_status(), 255);
    EXPECT_EQ(program->stdout_text(), "Failed to create GLFW window!\n");
    // GLFW's reasons, as it words them, with no newline added between the two.
    const std::string reasons = program->stderr_text();
    EXPECT_NE(reasons.find("DISPLAY"), std::string::npos) << reasons;
    EXPECT_NE(reasons.find("missingThe GLFW library is not initialized"), std::string::npos)
        << reasons;
}

} // namespace
