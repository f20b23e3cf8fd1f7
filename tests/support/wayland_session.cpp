/*
 * Runs weston inside a private X server and offers it to tests as a Wayland desktop. The
 * constructor starts weston and returns only when both its socket and its output window are there.
 * Programs then reach it through the socket, using the environment that direct_client adds, while
 * key presses and captures go round Wayland, through the X server that holds the output window.
 */
#include "tests/support/wayland_session.h"

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace {

const char* const socketName = "quillmoss";

// Where the Wayland build of GLFW was unpacked; empty when the installed GLFW has Wayland.
const std::string waylandGlfwDir = QUILLMOSS_WAYLAND_GLFW_DIR;

} // namespace

std::optional<std::string> WaylandSession::unavailable() {
    if (run_command({"sh", "-c", "command -v weston"}) != 0) {
        return "weston is not installed";
    }
    if (!waylandGlfwDir.empty() && !std::filesystem::exists(waylandGlfwDir + "/libglfw.so.3")) {
        return "the Wayland build of GLFW is not unpacked in " + waylandGlfwDir;
    }
    return std::nullopt;
}

WaylandSession::WaylandSession() {
    ChildProcess::Options options;
    options.setEnv = {xServer.display_env(), "XDG_RUNTIME_DIR=" + runtimeDir.path()};
    // Keeps weston from inheriting the name of a compositor that the tests themselves may be
    // running under.
    options.unsetEnv = {"WAYLAND_DISPLAY"};
    weston = std::make_unique<ChildProcess>(
        std::vector<std::string>{"weston", "--backend=x11-backend.so", "--use-pixman",
                                 std::string("--socket=") + socketName, "--width=1200",
                                 "--height=900", "--idle-time=0"},
        options);
    const std::string socketPath = runtimeDir.path() + "/" + socketName;
    // Up to 400 tries with 25 ms of sleep after a failed one, so about ten seconds plus the time
    // the searches take. A weston that has ended is noticed on the next try, and its output goes
    // into the exception.
    for (int tries = 0; tries < 400 && outputWindow.empty(); ++tries) {
        if (!weston->running()) {
            throw std::runtime_error("weston did not start: " + log());
        }
        std::string ids;
        // The socket is looked for first, so no search runs before clients could connect.
        if (std::filesystem::exists(socketPath) &&
            xServer.run({"xdotool", "search", "--classname", "weston"}, &ids) == 0) {
            // The search prints one id per line, and only the first is kept.
            outputWindow = ids.substr(0, ids.find('\n'));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
    }
    if (outputWindow.empty()) {
        throw std::runtime_error("weston showed no output window: " + log());
    }
    // Weston draws its pointer wherever the X pointer last was; the panel along the top edge
    // holds it clear of every window the shell places.
    xServer.run({"xdotool", "mousemove", "--window", outputWindow, "600", "12"});
}

void WaylandSession::direct_client(ChildProcess::Options& options) const {
    // This is a bare name, which libwayland looks up inside XDG_RUNTIME_DIR, so the directory set
    // next must be the one weston was started with.
    options.setEnv.push_back(std::string("WAYLAND_DISPLAY=") + socketName);
    options.setEnv.push_back("XDG_RUNTIME_DIR=" + runtimeDir.path());
    options.setEnv.push_back("XDG_SESSION_TYPE=wayland");
    if (!waylandGlfwDir.empty()) {
        options.setEnv.push_back("LD_LIBRARY_PATH=" + waylandGlfwDir);
    }
    options.unsetEnv.push_back("DISPLAY");
}

bool WaylandSession::press_key(const std::string& keyName) const {
    return xServer.press_key(outputWindow, keyName);
}

Screenshot WaylandSession::screenshot() const {
    return xServer.screenshot_of_screen();
}

void WaylandSession::stop() {
    // SIGTERM lets weston shut itself down, and the wait gives it ten seconds for that.
    kill(weston->pid(), SIGTERM);
    weston->wait_for_exit(std::chrono::seconds(10));
}
