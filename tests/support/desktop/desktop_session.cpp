#include "tests/support/desktop/desktop_session.h"

#include "tests/support/desktop/close_button.h"
#include "tests/support/missing_tools.h"
#include "tests/support/program_run.h"
#include "tests/support/wait.h"

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Where the Wayland build of GLFW was unpacked; empty when the installed GLFW has Wayland, and
// with it libdecor's title bars.
const std::string waylandGlfwDir = QUILLMOSS_WAYLAND_GLFW_DIR;
// The folder that libdecor loads its plugins from, unless told another.
const std::string libdecorPluginDir = QUILLMOSS_LIBDECOR_PLUGIN_DIR;

bool running_as_root() {
    return geteuid() == 0;
}

// The unprivileged user that a compositor which will not run as root runs as.
const passwd* unprivileged_user() {
    return getpwnam("nobody");
}

// Asks until the answer is not empty, the process has ended or the limit has passed; the last
// answer. An empty one throws, saying what was waited for and why it did not come: the process
// ended, or the time ran out.
std::string watch_for(const std::function<std::string()>& find, const std::string& what,
                      const Limit& limit, ChildProcess& process,
                      const std::function<std::string()>& said) {
    std::string found;
    wait_until(
        [&] {
            found = find();
            return !found.empty() || !process.running();
        },
        limit, 25ms);
    if (!found.empty()) {
        return found;
    }
    throw std::runtime_error((process.running()
                                  ? limit.ran_out(what)
                                  : "no " + what + ": the process ended " + how_it_ended(process)) +
                             ": " + said());
}

// The Wayland socket in a runtime folder: libwayland locks every socket that it makes with a
// file of the same name and ".lock" beside it.
std::string wayland_socket_in(const std::string& dir) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(dir, error)) {
        const fs::path lock = entry.path();
        if (lock.extension() == ".lock" && fs::is_socket(lock.parent_path() / lock.stem())) {
            return lock.stem().string();
        }
    }
    return "";
}

// The X display whose lock file holds the process's id: the XWayland that a compositor made.
std::string x_display_locked_by(pid_t pid) {
    static const std::regex lockName(R"(\.X([0-9]+)-lock)");
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/tmp", error)) {
        std::smatch match;
        const std::string name = entry.path().filename().string();
        if (std::regex_match(name, match, lockName)) {
            std::istringstream holder(read_whole_file(entry.path().string()));
            pid_t holderPid = -1;
            if (holder >> holderPid && holderPid == pid) {
                return ":" + match[1].str();
            }
        }
    }
    return "";
}

// Hands a folder and all in it to a user.
void give_to(const std::string& dir, int uid, int gid) {
    if (chown(dir.c_str(), uid, gid) != 0) {
        throw std::runtime_error("cannot hand " + dir + " to the compositor's user");
    }
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (lchown(entry.path().c_str(), uid, gid) != 0) {
            throw std::runtime_error("cannot hand " + entry.path().string() +
                                     " to the compositor's user");
        }
    }
}

} // namespace

std::optional<std::string> DesktopSession::unavailable(const DesktopSetup& setup) {
    const DesktopTraits& traits = traits_of(setup.compositor);
    if (const auto reason = missing_tools(traits.commands)) {
        return traits.whereFrom.empty() ? *reason : *reason + " " + traits.whereFrom + ".";
    }
    const bool asAnotherUser = traits.refusesRoot && running_as_root() && traits.refusesRoot();
    if (asAnotherUser) {
        if (unprivileged_user() == nullptr) {
            return traits.name + " will not run as root, and there is no user nobody to run it as";
        }
        if ((fs::status("/").permissions() & fs::perms::others_exec) == fs::perms::none) {
            return traits.name + " will not run as root, and the root folder is closed to other "
                                 "users";
        }
    }
    if (setup.platform == ClientPlatform::XWayland) {
        if (const auto reason = missing_tools({"Xwayland"})) {
            return reason;
        }
        // That XWayland admits the clients of its own user alone, unless that user lets others
        // in.
        if (asAnotherUser && traits.xwaylandCookie.empty()) {
            if (const auto reason = missing_tools({"xhost"})) {
                return *reason + " It lets the tests' user into the XWayland of " + traits.name +
                       "'s user.";
            }
        }
    }
    if (setup.secondScale != 0 && !traits.twoOutputs) {
        return traits.name + "'s nested outputs do not come in twos here";
    }
    if (!whole(setup.scale) && !traits.fractionalScales) {
        return traits.whyWholeScalesOnly;
    }
    if (setup.titleBar == TitleBarPlugin::Cairo) {
        if (!waylandGlfwDir.empty()) {
            return "GLFW 3.3 draws its own title bars, without libdecor";
        }
        if (!fs::exists(libdecorPluginDir + "/libdecor-cairo.so")) {
            return "libdecor's cairo plugin is not installed in " + libdecorPluginDir;
        }
    }
    if (traits.cannot) {
        if (auto reason = traits.cannot(setup)) {
            return reason;
        }
    }
    // The backdrop is a Wayland client on every Wayland desktop.
    if (traits.launch && !waylandGlfwDir.empty() && !fs::exists(waylandGlfwDir + "/libglfw.so.3")) {
        return "the Wayland build of GLFW is not unpacked in " + waylandGlfwDir;
    }
    return std::nullopt;
}

bool DesktopSession::wayland_glfw_names_app_id() {
    return waylandGlfwDir.empty();
}

DesktopSession::DesktopSession(const DesktopSetup& setup)
    : setup(setup), traits(traits_of(setup.compositor)), outputs(setup.secondScale != 0 ? 2 : 1),
      modeScale(std::max(setup.scale, setup.secondScale)),
      xServer(traits.x11WindowManager,
              {scaled(1280, modeScale) * outputs, scaled(1024, modeScale)}) {
    if (!traits.launch) {
        start_x11_desktop();
        return;
    }
    if (traits.refusesRoot && running_as_root() && traits.refusesRoot()) {
        const passwd* user = unprivileged_user();
        compositorUid = static_cast<int>(user->pw_uid);
        compositorGid = static_cast<int>(user->pw_gid);
    }
    fs::create_directories(compositorHome.path() + "/config");
    if (setup.titleBar == TitleBarPlugin::Cairo) {
        cairoPluginDir = scratch.path() + "/libdecor-cairo";
        fs::create_directory(cairoPluginDir);
        fs::create_symlink(libdecorPluginDir + "/libdecor-cairo.so",
                           cairoPluginDir + "/libdecor-cairo.so");
    }
    if (traits.sessionBus) {
        start_session_bus();
    }
    start_compositor();
    find_socket();
    find_output_window();
    if (traits.onceListening) {
        traits.onceListening(place());
    }
    settle_output_size();
    if (setup.platform == ClientPlatform::XWayland) {
        find_xwayland();
    }
    show_backdrop();
}

// What the row works with: the output window and the client's environment once there are.
SessionPlace DesktopSession::place() const {
    return SessionPlace{setup,
                        outputs,
                        modeScale,
                        xServer.display(),
                        runtimeDir.path(),
                        compositorHome.path() + "/config",
                        scratch.path(),
                        outputWindow,
                        sessionBusAddress,
                        socketName.empty() ? std::vector<std::string>{} : wayland_client_env(),
                        [this] { return log(); }};
}

std::string DesktopSession::root_window() const {
    std::string root;
    xServer.run({"xdotool", "search", "--maxdepth", "0", "--name", ""}, &root);
    return root.substr(0, root.find('\n'));
}

void DesktopSession::start_x11_desktop() {
    // The X server's screen is the output, and its root window, in the backdrop's colour, the
    // desktop behind every window.
    clientXDisplay = xServer.display();
    outputWindow = root_window();
    outputWidth = primaryWidth = xServer.screenshot_of_screen().width;
    outputHeight = xServer.screenshot_of_screen().height;
    std::string said;
    if (xServer.run({"xsetroot", "-solid", "#ff00ff"}, &said) != 0) {
        throw std::runtime_error("xsetroot could not colour the root window: " + said);
    }
    const Limit limit = 10s;
    if (!wait_until([this] { return backdrop_shows(screenshot().at(outputWidth / 2, 0)); }, limit,
                    50ms)) {
        throw std::runtime_error(limit.ran_out("the root window to take the backdrop's colour") +
                                 ": " + xServer.state());
    }
    park_pointer();
}

void DesktopSession::start_session_bus() {
    // The services that the bus starts, dconf's among them, keep their settings in the session's
    // own folders.
    ChildProcess::Options options;
    options.setEnv = {"XDG_RUNTIME_DIR=" + runtimeDir.path(),
                      "XDG_CONFIG_HOME=" + compositorHome.path() + "/config"};
    sessionBus = std::make_unique<ChildProcess>(
        std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--print-address=1"},
        options);
    sessionBusAddress = watch_for(
        [this] {
            const std::string out = sessionBus->stdout_text();
            return out.find('\n') == std::string::npos ? "" : out.substr(0, out.find('\n'));
        },
        "the address of a session bus", 10s, *sessionBus,
        [this] { return sessionBus->stderr_text(); });
}

void DesktopSession::start_compositor() {
    // Its settings, caches and data go to a home of its own, as a session's do.
    const std::string home = compositorHome.path();
    const Launch launch = traits.launch(place());
    ChildProcess::Options options;
    options.setEnv = {xServer.display_env(),
                      "XDG_RUNTIME_DIR=" + runtimeDir.path(),
                      "HOME=" + home,
                      "XDG_CONFIG_HOME=" + home + "/config",
                      "XDG_CACHE_HOME=" + home + "/cache",
                      "XDG_DATA_HOME=" + home + "/data",
                      "XDG_STATE_HOME=" + home + "/state"};
    options.setEnv.insert(options.setEnv.end(), launch.env.begin(), launch.env.end());
    options.unsetEnv = {"WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"};
    std::vector<std::string> argv = launch.argv;
    if (compositorUid >= 0) {
        // Its folders become its user's, the runtime folder still private to its owner; the
        // tests, as root, reach its socket all the same.
        give_to(compositorHome.path(), compositorUid, compositorGid);
        give_to(runtimeDir.path(), compositorUid, compositorGid);
        argv = as_compositor_user(argv);
    }
    compositor = std::make_unique<ChildProcess>(argv, options);
}

std::vector<std::string> DesktopSession::as_compositor_user(std::vector<std::string> argv) const {
    if (compositorUid < 0) {
        return argv;
    }
    std::vector<std::string> prefixed = {"setpriv", "--reuid=" + std::to_string(compositorUid),
                                         "--regid=" + std::to_string(compositorGid),
                                         "--clear-groups", "--"};
    prefixed.insert(prefixed.end(), argv.begin(), argv.end());
    return prefixed;
}

void DesktopSession::find_socket() {
    socketName =
        watch_for([this] { return wayland_socket_in(runtimeDir.path()); },
                  "a Wayland socket of the compositor", 20s, *compositor, [this] { return log(); });
}

void DesktopSession::find_output_window() {
    // The one window that the compositor shows on its X server.
    const std::string root = root_window();
    outputWindow = watch_for(
        [&] {
            std::string ids;
            xServer.run({"xdotool", "search", "--maxdepth", "1", "--onlyvisible", "--name", ""},
                        &ids);
            std::istringstream lines(ids);
            std::string id;
            while (std::getline(lines, id)) {
                if (id != root) {
                    return id;
                }
            }
            return std::string();
        },
        "an output window of the compositor", 20s, *compositor, [this] { return log(); });
}

void DesktopSession::settle_output_size() {
    // The window may open at a size of its own and take the output's a moment later: its size
    // counts once it is the outputs' modes side by side, or their size in logical pixels, where
    // the compositor draws its nested output in those (mutter at a fractional scale).
    static const std::regex size("WIDTH=([0-9]+)\nHEIGHT=([0-9]+)");
    const auto is_outputs = [this](int width, int height) {
        return (width == scaled(logicalWidth, modeScale) * outputs &&
                height == scaled(logicalHeight, modeScale)) ||
               (width == logicalWidth * outputs && height == logicalHeight);
    };
    std::string geometry;
    const Limit limit = 20s;
    const bool settled = wait_until(
        [&] {
            xServer.run({"xdotool", "getwindowgeometry", "--shell", outputWindow}, &geometry);
            std::smatch match;
            if (!std::regex_search(geometry, match, size)) {
                return false;
            }
            outputWidth = std::stoi(match[1]);
            outputHeight = std::stoi(match[2]);
            return is_outputs(outputWidth, outputHeight);
        },
        limit, 50ms);
    if (!settled) {
        throw std::runtime_error(limit.ran_out("the output window to take the outputs' size") +
                                 ": " + geometry);
    }
    // The first output's part of the window, over its size in logical pixels: its mode's pixels
    // over its scale.
    primaryWidth = outputWidth / outputs;
    screenScale = primaryWidth / (scaled(logicalWidth, modeScale) / setup.scale);
    // The X keyboard focus stays on the output window from now on.
    xServer.run({"xdotool", "windowfocus", "--sync", outputWindow});
}

void DesktopSession::find_xwayland() {
    clientXDisplay = watch_for([this] { return x_display_locked_by(compositor->pid()); },
                               "an XWayland display of the compositor", 20s, *compositor,
                               [this] { return log(); });
    if (compositorUid >= 0 && traits.xwaylandCookie.empty()) {
        const passwd* me = getpwuid(geteuid());
        std::string said;
        if (run_command(as_compositor_user({"xhost", std::string("+si:localuser:") + me->pw_name}),
                        &said, {"DISPLAY=" + clientXDisplay}) != 0) {
            throw std::runtime_error("the compositor's XWayland did not let the tests in: " + said +
                                     "\ncompositor: " + log());
        }
    }
}

void DesktopSession::show_backdrop() {
    ChildProcess::Options options;
    direct_wayland_client(options);
    // Maximised, it covers the middle and the lower corners, inside the borders that GLFW 3.3
    // draws around it. Where every window fills the output, the middle alone shows it there,
    // whichever end of the output a title bar that it draws itself takes.
    const auto covered = [this] {
        const Screenshot screen = screenshot();
        const int inset = scaled(8, screenScale);
        return backdrop_shows(screen.at(primaryWidth / 2, outputHeight / 2)) &&
               (traits.windowsFillOutput ||
                (backdrop_shows(screen.at(inset, outputHeight - inset)) &&
                 backdrop_shows(screen.at(primaryWidth - inset, outputHeight - inset))));
    };
    // A compositor that is still starting may pass over a new window: a backdrop that has not
    // shown after a while is started again.
    constexpr int tries = 4;
    const Limit limit = 8s;
    for (int attempt = 0; attempt < tries; ++attempt) {
        backdrop =
            std::make_unique<ChildProcess>(std::vector<std::string>{QUILLMOSS_BACKDROP}, options);
        const bool shown = wait_until(
            [&] {
                return !backdrop->running() ||
                       (backdrop->stdout_text().find('\n') != std::string::npos && covered());
            },
            limit, 50ms);
        if (shown && backdrop->running()) {
            read_client_scale();
            park_pointer();
            return;
        }
    }
    throw std::runtime_error(
        std::to_string(tries) +
        " backdrops, one after the other, did not cover the output; the last " +
        (backdrop->running() ? limit.ran_out("it") : "ended " + how_it_ended(*backdrop)) + ": " +
        backdrop->stderr_text() + "\ncompositor: " + log());
}

void DesktopSession::read_client_scale() {
    // The backdrop says its scale once the compositor has shown it (backdrop.cpp), and again
    // whenever the scale changes: its last word counts.
    const std::string said = backdrop->stdout_text();
    const std::size_t lastLine = said.rfind("scale ");
    std::sscanf(said.c_str() + lastLine, "scale %lf", &clientScale);
}

void DesktopSession::park_pointer() const {
    // A compositor draws its pointer where the X pointer last was in its output, and some go
    // on drawing it there once it has left (and mutter 48 somewhere of its own when it never
    // came in). So it rests on the top row, where its image lies on weston's panel or on a
    // title bar, clear of every client area, and then leaves the output where it can.
    xServer.run({"xdotool", "mousemove", "--window", outputWindow,
                 std::to_string(primaryWidth * 3 / 4), "0"});
    if (traits.pointerMayLeave) {
        xServer.run({"xdotool", "mousemove", std::to_string(outputWidth + 40), "0"});
    }
}

std::vector<std::string> DesktopSession::wayland_client_env() const {
    std::vector<std::string> env = {"WAYLAND_DISPLAY=" + socketName,
                                    "XDG_RUNTIME_DIR=" + runtimeDir.path(),
                                    "XDG_SESSION_TYPE=wayland"};
    if (!waylandGlfwDir.empty()) {
        env.push_back("LD_LIBRARY_PATH=" + waylandGlfwDir);
    }
    if (!cairoPluginDir.empty()) {
        env.push_back("LIBDECOR_PLUGIN_DIR=" + cairoPluginDir);
    }
    return env;
}

void DesktopSession::direct_wayland_client(ChildProcess::Options& options) const {
    const std::vector<std::string> env = wayland_client_env();
    options.setEnv.insert(options.setEnv.end(), env.begin(), env.end());
    options.unsetEnv.push_back("DISPLAY");
}

void DesktopSession::direct_client(ChildProcess::Options& options) const {
    if (setup.platform == ClientPlatform::Wayland) {
        direct_wayland_client(options);
        return;
    }
    const std::vector<std::string> env = x_client_env();
    options.setEnv.insert(options.setEnv.end(), env.begin(), env.end());
    options.setEnv.push_back("XDG_RUNTIME_DIR=" + runtimeDir.path());
    options.setEnv.push_back("XDG_SESSION_TYPE=x11");
    options.unsetEnv.push_back("WAYLAND_DISPLAY");
}

// Points an X11 client at the X server of the desktop's X11 clients.
std::vector<std::string> DesktopSession::x_client_env() const {
    std::vector<std::string> env = {"DISPLAY=" + clientXDisplay};
    // An XWayland that wants a cookie from its clients wrote it into the runtime folder.
    if (!traits.xwaylandCookie.empty()) {
        for (const auto& entry : fs::directory_iterator(runtimeDir.path())) {
            if (entry.path().filename().string().rfind(traits.xwaylandCookie, 0) == 0) {
                env.push_back("XAUTHORITY=" + entry.path().string());
            }
        }
    }
    return env;
}

int DesktopSession::run_x_client(const std::vector<std::string>& argv, std::string* out) const {
    return run_command(argv, out, x_client_env());
}

std::string DesktopSession::x_window_of(int pid) const {
    // The window that the process names as its own (GLFW sets _NET_WM_PID).
    std::string ids;
    run_x_client({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)}, &ids);
    return ids.substr(0, ids.find('\n'));
}

bool DesktopSession::move_pointer_across(const ClientArea& window) const {
    const auto move = [&](int x, int y) {
        return xServer.run({"xdotool", "mousemove", "--window", outputWindow,
                            std::to_string(window.x + x), std::to_string(window.y + y)}) == 0;
    };
    const bool moved =
        move(30, 40) && move(window.pixels.width * 7 / 8, window.pixels.height * 5 / 6);
    park_pointer();
    return moved;
}

bool DesktopSession::shows_window_names(const DesktopSetup& setup) {
    return setup.platform != ClientPlatform::Wayland ||
           traits_of(setup.compositor).shownAppId != nullptr;
}

std::optional<WindowNames> DesktopSession::window_names(int pid) const {
    if (setup.platform == ClientPlatform::Wayland) {
        const auto appId = traits.shownAppId(place(), pid);
        return appId ? std::optional<WindowNames>(WindowNames{*appId, "", ""}) : std::nullopt;
    }
    // Its WM_CLASS as xprop reads it: WM_CLASS(STRING) = "instance", "class".
    const std::string window = x_window_of(pid);
    std::string property;
    static const std::regex wmClass("WM_CLASS\\(STRING\\) = \"([^\"]*)\", \"([^\"]*)\"");
    std::smatch match;
    if (window.empty() || run_x_client({"xprop", "-id", window, "WM_CLASS"}, &property) != 0 ||
        !std::regex_search(property, match, wmClass)) {
        return std::nullopt;
    }
    return WindowNames{"", match[1].str(), match[2].str()};
}

WindowSize DesktopSession::window_size(WindowSize asked) const {
    return traits.windowsFillOutput ? WindowSize{logicalWidth, logicalHeight} : asked;
}

::testing::AssertionResult DesktopSession::press_key(const std::string& keyName) const {
    const auto typed = [&](bool done) {
        return done ? ::testing::AssertionSuccess()
                    : ::testing::AssertionFailure() << "xdotool could not type " << keyName;
    };
    if (traits.launch) {
        return typed(xServer.press_key(outputWindow, keyName));
    }
    // On X11 the program's window takes the keys, focused first as its user focuses it.
    const Limit shown = 10s;
    const std::string window = xServer.wait_for_window("^Quillmoss$", shown);
    if (window.empty()) {
        return ::testing::AssertionFailure()
               << shown.ran_out("the program's window, for " + keyName);
    }
    if (!traits.x11WindowManager) {
        return typed(xServer.press_key(window, keyName));
    }
    // A window manager's own keys act on the window that it holds active, which it may not
    // know of when the focus was set behind its back: it is asked to activate the window, which
    // it focuses, and the key comes once it holds it active. The focus is not set once more
    // after that, as a loss and a gain of it that the manager is still handling when the key
    // comes can leave its close key closing nothing (openbox, about once in a hundred runs).
    const Limit active = 10s;
    const std::string seconds =
        std::to_string(std::chrono::duration_cast<std::chrono::seconds>(active.duration()).count());
    if (xServer.run({"timeout", seconds, "xdotool", "windowactivate", "--sync", window}) != 0) {
        return ::testing::AssertionFailure() << active.ran_out(
                   traits.name + " to hold the program's window active, for " + keyName);
    }
    return typed(xServer.type_key(keyName));
}

bool DesktopSession::libdecor_draws_title_bars() const {
    return waylandGlfwDir.empty();
}

bool DesktopSession::libdecor_plugin_is_gtk() const {
    return cairoPluginDir.empty() && fs::exists(libdecorPluginDir + "/libdecor-gtk.so");
}

// Every compositor and window manager decorates its X11 windows.
bool DesktopSession::desktop_decorates() const {
    return setup.platform != ClientPlatform::Wayland || traits.decoratesWaylandWindows;
}

bool DesktopSession::close_buttons_show_press() const {
    return desktop_decorates() ? traits.closeButtonsShowPress : libdecor_plugin_is_gtk();
}

std::vector<CloseControl> DesktopSession::close_controls() const {
    std::vector<CloseControl> controls;
    if (!traits.closeKey.empty()) {
        controls.push_back(CloseControl::CloseKey);
    }
    // A title bar with buttons comes from the desktop where it decorates the window, and
    // otherwise from libdecor, which GLFW 3.4 uses; GLFW 3.3's own Wayland title bar has none.
    if (desktop_decorates() ? traits.closeButtons : libdecor_draws_title_bars()) {
        controls.push_back(CloseControl::CloseButton);
    }
    return controls;
}

std::string DesktopSession::why_no_close_control() const {
    if (!traits.whyNoCloseControl.empty()) {
        return traits.whyNoCloseControl;
    }
    return "GLFW 3.3's own Wayland title bar has no buttons, and " + traits.name +
           " has no key that closes a window";
}

::testing::AssertionResult DesktopSession::close_window(CloseControl control,
                                                        const ClientArea& window) const {
    if (control == CloseControl::CloseKey) {
        return press_key(traits.closeKey);
    }
    const auto button = find_close_button(screenshot(), window);
    if (!button) {
        return ::testing::AssertionFailure() << "no close button above the client area";
    }
    // The pointer comes to the button from the desktop above and then moves on it a little, as
    // a hand on a mouse does: some title bars take no click from a pointer that moved onto the
    // button from the title, and GTK's none from one that has not moved since it came in
    // (mutter tells its windows of a relative move alone, not of a jump within them). The click
    // comes once the button shows the pointer over it, by its hover highlight: the title bar
    // has seen the pointer there.
    const Screenshot unhovered = screenshot();
    const auto move = [this](int x, int y) {
        return xServer.run({"xdotool", "mousemove", "--window", outputWindow, std::to_string(x),
                            std::to_string(y)}) == 0;
    };
    // How the button shows the pointer, hovering or pressing, is looked for above and to the
    // left of the pointer's tip, clear of the pointer's own image, which a compositor may draw
    // into its output: a condition that the button looks other than it did in the screenshot.
    const auto changed_from = [this, &button](const Screenshot& before) {
        return [this, &button, &before] {
            const Screenshot now = screenshot();
            for (int y = std::max(0, button->y - 7); y < button->y; ++y) {
                for (int x = button->x - 7; x < button->x; ++x) {
                    if (!colours_match(now.at(x, y), before.at(x, y), 0)) {
                        return true;
                    }
                }
            }
            return false;
        };
    };
    const auto failed = [this](const std::string& why) {
        park_pointer();
        return ::testing::AssertionFailure() << why;
    };
    if (!move(button->x, std::max(0, button->y - 40)) || !move(button->x, button->y) ||
        xServer.run({"xdotool", "mousemove_relative", "1", "0", "mousemove_relative", "--", "-1",
                     "0"}) != 0) {
        return failed("xdotool could not move the pointer onto the close button");
    }
    const Limit hover = 10s;
    if (traits.closeButtonsShowHover && !wait_until(changed_from(unhovered), hover, 50ms)) {
        return failed(hover.ran_out("the close button to show the pointer over it"));
    }
    // The button is held down until it shows the press, as a hand holds it: a title bar drawn
    // by a client of its own (mutter's X11 frames) may see a release that comes at once before
    // the press, and take no click. A theme without a pressed look is released after a second.
    const Screenshot hovered = screenshot();
    if (xServer.run({"xdotool", "mousedown", "1"}) != 0) {
        return failed("xdotool could not press the close button");
    }
    const Limit press = 1s;
    if (!close_buttons_show_press()) {
        std::this_thread::sleep_for(1s);
    } else if (!wait_until(changed_from(hovered), press, 50ms)) {
        xServer.run({"xdotool", "mouseup", "1"});
        return failed(press.ran_out("the close button to show the press"));
    }
    if (xServer.run({"xdotool", "mouseup", "1"}) != 0) {
        return failed("xdotool could not release the close button");
    }
    park_pointer();
    return ::testing::AssertionSuccess();
}

std::optional<std::string> DesktopSession::cannot_maximise() const {
    if (!traits.whyNoMaximise.empty()) {
        return traits.whyNoMaximise;
    }
    if (setup.platform == ClientPlatform::XWayland && setup.scale != 1 &&
        !traits.whyNoScaledXWaylandMaximise.empty()) {
        return traits.whyNoScaledXWaylandMaximise;
    }
    return std::nullopt;
}

double DesktopSession::screen_pixels_per_framebuffer_pixel() const {
    switch (setup.platform) {
    case ClientPlatform::Wayland:
        return screenScale / clientScale;
    case ClientPlatform::XWayland:
        return traits.xwaylandPixelsOneForOne ? screenScale / setup.scale : screenScale;
    case ClientPlatform::X11:
        break;
    }
    return 1;
}

::testing::AssertionResult DesktopSession::move_to_next_output() const {
    return press_key(traits.nextOutputKey);
}

::testing::AssertionResult DesktopSession::maximise(const ClientArea& window) const {
    return traits.maximiseByDoubleClick ? double_click_title_bar(window)
                                        : press_key(traits.maximiseKey);
}

::testing::AssertionResult DesktopSession::restore(const ClientArea& window) const {
    return traits.maximiseByDoubleClick ? double_click_title_bar(window)
                                        : press_key(traits.restoreKey);
}

::testing::AssertionResult DesktopSession::double_click_title_bar(const ClientArea& window) const {
    // A third of the way along, clear of the title and of the buttons.
    // The two clicks come 80 ms apart, well within any desktop's time for a double click.
    const bool clicked = xServer.run({"xdotool", "mousemove", "--window", outputWindow,
                                      std::to_string(window.x + window.pixels.width / 3),
                                      std::to_string(window.y - 8), "click", "--repeat", "2",
                                      "--delay", "80", "1"}) == 0;
    park_pointer();
    return clicked
               ? ::testing::AssertionSuccess()
               : ::testing::AssertionFailure() << "xdotool could not double-click the title bar";
}

std::optional<std::string> DesktopSession::gdk_may_end_it() const {
    if (setup.platform != ClientPlatform::Wayland || !libdecor_draws_title_bars() ||
        !libdecor_plugin_is_gtk()) {
        return std::nullopt;
    }
    return "GLFW 3.4 loads libdecor, and libdecor its GTK plugin, wherever the compositor draws "
           "the title bars too; GTK has a Wayland connection of its own, and GDK ends the "
           "program with _exit(1) when it reads from it broken before GLFW sees its own";
}

Screenshot DesktopSession::screenshot() const {
    return xServer.screenshot_of_screen();
}

void DesktopSession::stop() {
    if (compositor) {
        kill(compositor->pid(), SIGTERM);
        const Limit limit = 10s;
        if (!compositor->wait_for_exit(limit)) {
            throw std::runtime_error(limit.ran_out("the compositor to end on SIGTERM") + ": " +
                                     log());
        }
    }
}

std::string DesktopSession::log() const {
    return compositor ? compositor->stderr_text() : xServer.state();
}
