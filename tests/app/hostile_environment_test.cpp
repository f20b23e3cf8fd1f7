// The built program started as launchers, service managers and shells may start it: with some of
// its standard descriptors closed, or with standard output a pipe whose reader has gone. Its
// console is only a report of its work: the window comes up all the same, and Escape ends it
// with status 0. On X11 and as a Wayland client of weston.
#include "tests/app/program_build.h"
#include "tests/app/scene_dir.h"
#include "tests/support/desktop/desktop_session.h"
#include "tests/support/program_run.h"
#include "tests/support/swap_log.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <ostream>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace std::chrono_literals;

struct StreamCase {
    const char* name;
    std::vector<int> closedFds;
    bool readerGone;  // standard output is a pipe whose reader has gone before the program starts
    bool withPicture; // without it, the image reader has a message for standard error
};

std::ostream& operator<<(std::ostream& out, const StreamCase& c) {
    return out << c.name;
}

const StreamCase streamCases[] = {
    {"StdoutClosed", {1}, false, true},
    {"StderrClosedWithAMessage", {2}, false, false},
    {"AllThreeClosed", {0, 1, 2}, false, false},
    {"StdoutReaderGone", {}, true, true},
};

const std::string missingPictureMessage = "Unable to open file: RedLeavesTexture.bmp\n";

// Where the program runs: a private X server, or a desktop session of weston, which it reaches
// as a native Wayland client.
enum class Platform { X11, Weston };

const char* name_of(Platform platform) {
    return platform == Platform::X11 ? "X11" : "Weston";
}

std::ostream& operator<<(std::ostream& out, Platform platform) {
    return out << name_of(platform);
}

class HostileEnvironmentTest : public ::testing::TestWithParam<std::tuple<Platform, StreamCase>> {
  protected:
    Platform platform() const { return std::get<0>(GetParam()); }
    const StreamCase& streams() const { return std::get<1>(GetParam()); }
    bool closed(int fd) const {
        const std::vector<int>& fds = streams().closedFds;
        return std::find(fds.begin(), fds.end(), fd) != fds.end();
    }

    void SetUp() override {
        if (platform() == Platform::Weston) {
            if (const auto reason =
                    DesktopSession::unavailable(Compositor::Weston, ClientPlatform::Wayland, 1)) {
                GTEST_SKIP() << *reason;
            }
            session =
                std::make_unique<DesktopSession>(Compositor::Weston, ClientPlatform::Wayland, 1);
        } else {
            xServer = std::make_unique<PrivateXServer>();
        }
    }

    void start() {
        ChildProcess::Options options;
        options.workingDir = scene.path();
        options.setEnv = swaps.env();
        options.closedFds = streams().closedFds;
        if (session) {
            session->direct_client(options);
        } else {
            xServer->direct_client(options);
        }
        int pipeFds[2] = {-1, -1};
        if (streams().readerGone) {
            ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
            options.stdoutFd = pipeFds[1];
        }
        program = launch(native_build(gl_driver("Llvmpipe")).command(), options);
        if (streams().readerGone) {
            close(pipeFds[1]);
            close(pipeFds[0]); // the reader goes before the program has written anything
        }
    }

    // Waits for the first frame on the screen; or why it did not come.
    ::testing::AssertionResult drew_a_frame() const {
        const Limit limit = 20s;
        const bool drawn =
            wait_until([this] { return swaps.frames() > 0 || !program->running(); }, limit);
        if (!program->running()) {
            return ::testing::AssertionFailure() << "the program ended " << how_it_ended(*program);
        }
        return drawn ? ::testing::AssertionSuccess()
                     : ::testing::AssertionFailure() << limit.ran_out("the first frame");
    }

    // What one of the program's descriptors is open on.
    std::string descriptor_target(int fd) const {
        const std::string link =
            "/proc/" + std::to_string(program->pid()) + "/fd/" + std::to_string(fd);
        char target[256] = {};
        const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
        return length < 0 ? "nothing" : std::string(target, static_cast<std::size_t>(length));
    }

    // Presses Escape in the window until the program ends, as the window may not have the
    // keyboard yet when it first appears; or why it did not end.
    ::testing::AssertionResult ends_with_escape() {
        std::string window;
        const Limit limit = 20s;
        return wait_until(
                   [&] {
                       if (session) {
                           session->press_key("Escape");
                       } else {
                           if (window.empty()) {
                               window = xServer->wait_for_window("^Quillmoss$", 1s);
                           }
                           if (!window.empty()) {
                               xServer->press_key(window, "Escape");
                           }
                       }
                       return program->wait_for_exit(500ms);
                   },
                   limit, 0ms)
                   ? ::testing::AssertionSuccess()
                   : ::testing::AssertionFailure()
                         << limit.ran_out("the program to end on Escape, typed again and again");
    }

    std::unique_ptr<PrivateXServer> xServer;
    std::unique_ptr<DesktopSession> session;
    const SceneDir scene{streams().withPicture ? default_picture_file() : ""};
    SwapLog swaps;
    std::unique_ptr<ChildProcess> program;
};

TEST_P(HostileEnvironmentTest, EscapeEndsItWithStatusZero) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(drew_a_frame()) << "standard error: " << program->stderr_text();
    // A closed descriptor is the null device, not a file or a connection opened later.
    for (const int fd : streams().closedFds) {
        EXPECT_EQ(descriptor_target(fd), "/dev/null") << "descriptor " << fd;
    }
    ASSERT_TRUE(ends_with_escape()) << "what it wrote on standard error: " << program->stderr_text()
                                    << (session ? "\ncompositor: " + session->log() : "");
    EXPECT_EQ(program->term_signal(), 0) << "ended " << how_it_ended(*program);
    EXPECT_EQ(program->exit_status(), 0);
    // The streams that were left open got what the program writes there, and nothing else.
    if (!closed(1) && !streams().readerGone) {
        EXPECT_TRUE(std::regex_match(program->stdout_text(), std::regex(startupLinesPattern)))
            << program->stdout_text();
    }
    if (!closed(2)) {
        EXPECT_EQ(program->stderr_text(), streams().withPicture ? "" : missingPictureMessage);
    }
}

std::string row_name(const ::testing::TestParamInfo<std::tuple<Platform, StreamCase>>& info) {
    return std::string(name_of(std::get<0>(info.param))) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Streams, HostileEnvironmentTest,
                         ::testing::Combine(::testing::Values(Platform::X11, Platform::Weston),
                                            ::testing::ValuesIn(streamCases)),
                         row_name);

} // namespace
