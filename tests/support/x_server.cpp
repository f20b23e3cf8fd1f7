#include "tests/support/x_server.h"

#include "tests/support/missing_tools.h"
#include "tests/support/ppm_file.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace {

// The tools of every private X server: the server, xdotool for its windows and keys, and xwd
// with netpbm's xwdtopnm for its screenshots. Without one, each test that starts a server would
// wait for a server or a window that cannot come; so every test of a test program that starts
// such servers skips at once, before its fixture is made, where one is missing. A listener of
// the tests' start does it for all the lab's fixtures alike: a skip recorded then keeps the
// test from running, as one in its fixture's constructor does.
class XServerTools : public ::testing::EmptyTestEventListener {
  public:
    void OnTestStart(const ::testing::TestInfo& /*test*/) override {
        if (const auto reason = missing_tools({"Xvfb", "xdotool", "xwd", "xwdtopnm"})) {
            GTEST_SKIP() << *reason;
        }
    }
};

[[maybe_unused]] const bool xServerToolsChecked = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new XServerTools);
    return true;
}();

} // namespace

PrivateXServer::PrivateXServer(bool withWindowManager, ScreenSize screen) {
    int fds[2];
    if (pipe(fds) != 0) {
        throw std::runtime_error("pipe failed");
    }
    // The write end is inherited as descriptor 3 through the shell's redirection.
    server = std::make_unique<ChildProcess>(
        std::vector<std::string>{
            "sh", "-c",
            std::string("exec ") + QUILLMOSS_PRIVATE_XVFB + " " + std::to_string(screen.width) +
                "x" + std::to_string(screen.height) + " 3>&" + std::to_string(fds[1])},
        ChildProcess::Options{});
    close(fds[1]);
    // The number comes once the server is ready, which a loaded machine may hold up a long time;
    // the pipe ends at once where the script gives up.
    std::string number;
    bool ended = false;
    const Limit limit = std::chrono::seconds(30);
    const bool said = wait_until(
        [&] {
            pollfd ready{fds[0], POLLIN, 0};
            for (char c = 0; !ended && poll(&ready, 1, 0) == 1;) {
                if (read(fds[0], &c, 1) != 1 || c == '\n') {
                    ended = true;
                } else {
                    number += c;
                }
            }
            return ended;
        },
        limit);
    close(fds[0]);
    if (!said) {
        throw std::runtime_error(limit.ran_out("Xvfb to say its display number") + ": " +
                                 server->stderr_text());
    }
    if (number.empty()) {
        throw std::runtime_error("Xvfb did not start: " + server->stderr_text());
    }
    displayName = ":" + number;
    if (withWindowManager) {
        ChildProcess::Options options;
        options.setEnv = {display_env()};
        windowManager =
            std::make_unique<ChildProcess>(std::vector<std::string>{"openbox"}, options);
        const auto managerAnswers = [this] { return run({"wmctrl", "-m"}) == 0; };
        const Limit limit = std::chrono::seconds(5);
        if (!wait_until(managerAnswers, limit, std::chrono::milliseconds(25))) {
            throw std::runtime_error(limit.ran_out("openbox to answer on " + displayName) + ": " +
                                     windowManager->stderr_text());
        }
    }
}

void PrivateXServer::direct_client(ChildProcess::Options& options) const {
    options.setEnv.push_back(display_env());
    options.setEnv.push_back("XDG_SESSION_TYPE=x11");
    options.setEnv.push_back("XDG_RUNTIME_DIR=" + runtimeDir.path());
    options.unsetEnv.push_back("WAYLAND_DISPLAY");
}

void PrivateXServer::direct_this_process() const {
    setenv("DISPLAY", displayName.c_str(), 1);
    setenv("XDG_SESSION_TYPE", "x11", 1);
    setenv("XDG_RUNTIME_DIR", runtimeDir.path().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
}

int PrivateXServer::run(const std::vector<std::string>& argv, std::string* out) const {
    return run_command(argv, out, {display_env()});
}

std::string PrivateXServer::wait_for_window(const std::string& titlePattern,
                                            const Limit& limit) const {
    // Asked again and again rather than once with --sync: a search ends with an error when a
    // window that it looks at goes away meanwhile, as programs' short-lived windows do.
    std::string ids;
    const bool found = wait_until(
        [&] {
            return run({"xdotool", "search", "--onlyvisible", "--name", titlePattern}, &ids) == 0 &&
                   !ids.empty();
        },
        limit, std::chrono::milliseconds(50));
    return found ? ids.substr(0, ids.find('\n')) : "";
}

// The key is typed as a keyboard types it, through the X server's test extension, into the
// window that has the focus, where a window manager's own bindings see it too. Chained after the
// focus in one xdotool command it would go to that window by name, and xdotool sends such a key
// as an event of its own, which no binding sees, wherever the focus has moved on meanwhile.
bool PrivateXServer::press_key(const std::string& window, const std::string& keyName) const {
    return run({"xdotool", "windowfocus", "--sync", window}) == 0 && type_key(keyName);
}

bool PrivateXServer::type_key(const std::string& keyName) const {
    return run({"xdotool", "key", keyName}) == 0;
}

std::string PrivateXServer::state() const {
    // The exit status and signal are asked for only once the server has ended.
    const std::string how = server->running()
                                ? "runs"
                                : "ended with status " + std::to_string(server->exit_status()) +
                                      ", signal " + std::to_string(server->term_signal());
    return "the X server on " + displayName + " " + how + "; it wrote: " + server->stderr_text();
}

Screenshot PrivateXServer::screenshot(const std::string& window) const {
    return capture({"-id", window});
}

Screenshot PrivateXServer::screenshot_of_screen() const {
    return capture({"-root"});
}

Screenshot PrivateXServer::capture(const std::vector<std::string>& what) const {
    // The server's own dump, made a PPM file by netpbm, as the package's tests take theirs; where
    // xwd fails, xwdtopnm fails for want of a header.
    std::vector<std::string> argv = {"sh", "-c", "xwd -silent \"$@\" | xwdtopnm 2>/dev/null", "sh"};
    argv.insert(argv.end(), what.begin(), what.end());
    std::string ppm;
    if (run(argv, &ppm) != 0) {
        throw std::runtime_error("xwd or xwdtopnm failed for " + what.back());
    }
    return parse_ppm(ppm);
}
