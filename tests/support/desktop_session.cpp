#include "tests/support/desktop_session.h"

#include "tests/support/wait.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace {

using namespace std::chrono_literals;

const char* const socketName = "quillmoss";
// The compositor's output in logical pixels; at scale 1 it lies inside a screen of 1280 by 1024,
// and the screen grows with the scale.
const int logicalWidth = 1200;
const int logicalHeight = 900;

int scaled(int size, double scale) {
    return static_cast<int>(std::lround(size * scale));
}

bool whole(double scale) {
    return scale == std::floor(scale);
}

// Where the Wayland build of GLFW was unpacked; empty when the installed GLFW has Wayland, and
// with it libdecor's title bars.
const std::string waylandGlfwDir = QUILLMOSS_WAYLAND_GLFW_DIR;

bool installed(const std::string& command) {
    return run_command({"sh", "-c", "command -v " + command}) == 0;
}

// Whether a colour is the backdrop's, or the backdrop darkened by a shadow.
bool backdrop_shows(Rgb c) {
    return c.r > c.g + 100 && c.b > c.g + 100;
}

// Asks until the answer is not empty, the process has ended or the time is up; the last answer.
std::string watch_for(const std::function<std::string()>& find, std::chrono::milliseconds timeout,
                      ChildProcess& process) {
    std::string found;
    wait_until(
        [&] {
            found = find();
            return !found.empty() || !process.running();
        },
        timeout, 25ms);
    return found;
}

// Where the close button of the title bar above a client area is, on the screen: the middle of
// the rightmost mark drawn in that bar. Empty when no title bar is there.
struct ScreenPoint {
    int x;
    int y;
};

std::optional<ScreenPoint> find_close_button(const Screenshot& screen, const ClientArea& window) {
    const int right = window.x + window.pixels.width;
    const int top = window.y;
    // The title bar: the rows above the client area up to where the backdrop shows, looked at
    // clear of a rounded corner.
    int height = 0;
    while (top - height - 1 >= 0 && !backdrop_shows(screen.at(right - 12, top - height - 1))) {
        ++height;
    }
    if (height < 12 || height > 80) {
        return std::nullopt;
    }
    // The bar's own colour: the commonest along its middle row, near its right end.
    const int middle = top - height / 2 - 1;
    std::map<std::tuple<int, int, int>, int> counts;
    for (int x = right - 120; x < right; ++x) {
        const Rgb c = screen.at(x, middle);
        ++counts[{c.r, c.g, c.b}];
    }
    const auto commonest =
        std::max_element(counts.begin(), counts.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    const auto [r, g, b] = commonest->first;
    const Rgb bar{r, g, b};
    // The marks drawn on the bar, in the middle half of its rows; the rightmost is the button.
    const auto marked = [&](int x, int y) {
        const Rgb c = screen.at(x, y);
        return std::abs(c.r - bar.r) + std::abs(c.g - bar.g) + std::abs(c.b - bar.b) > 90;
    };
    const int firstRow = top - height + height / 4;
    const int lastRow = top - height / 4;
    int rightmost = -1;
    for (int x = right - 3; x > right - 90 && rightmost < 0; --x) {
        for (int y = firstRow; y < lastRow; ++y) {
            if (marked(x, y)) {
                rightmost = x;
                break;
            }
        }
    }
    if (rightmost < 0) {
        return std::nullopt;
    }
    long sumX = 0;
    long sumY = 0;
    long count = 0;
    for (int x = rightmost - 14; x <= rightmost; ++x) {
        for (int y = firstRow; y < lastRow; ++y) {
            if (marked(x, y)) {
                sumX += x;
                sumY += y;
                ++count;
            }
        }
    }
    return ScreenPoint{static_cast<int>(sumX / count), static_cast<int>(sumY / count)};
}

} // namespace

std::optional<std::string> DesktopSession::unavailable(Compositor compositor,
                                                       ClientPlatform platform, double scale,
                                                       double secondScale) {
    const std::map<Compositor, std::vector<std::string>> commands = {
        {Compositor::Weston, {"weston"}},
        {Compositor::Mutter, {"mutter", "dbus-daemon"}},
        {Compositor::KWin, {"kwin_wayland"}},
    };
    for (const std::string& command : commands.at(compositor)) {
        if (!installed(command)) {
            return command + " is not installed";
        }
    }
    if (platform == ClientPlatform::XWayland && !installed("Xwayland")) {
        return "Xwayland is not installed";
    }
    if (secondScale != 0 && (compositor != Compositor::Mutter || !whole(scale * secondScale))) {
        return "only mutter's nested outputs come in twos here, at whole scales";
    }
    if (!whole(scale)) {
        if (compositor == Compositor::Weston) {
            return "weston scales its outputs by whole numbers only";
        }
        // mutter's fractional scaling is an experimental feature, named in its settings.
        std::string description;
        if (compositor == Compositor::Mutter &&
            (run_command({"gsettings", "describe", "org.gnome.mutter", "experimental-features"},
                         &description) != 0 ||
             description.find("scale-monitor-framebuffer") == std::string::npos)) {
            return "this mutter has no experimental feature scale-monitor-framebuffer, or "
                   "gsettings is not installed";
        }
    }
    // The backdrop is a Wayland client on every desktop.
    if (!waylandGlfwDir.empty() && !std::filesystem::exists(waylandGlfwDir + "/libglfw.so.3")) {
        return "the Wayland build of GLFW is not unpacked in " + waylandGlfwDir;
    }
    return std::nullopt;
}

DesktopSession::DesktopSession(Compositor compositor, ClientPlatform platform, double scale,
                               double secondScale)
    : kind(compositor), platform(platform), scale(scale), secondScale(secondScale),
      outputs(secondScale != 0 ? 2 : 1), modeScale(std::max(scale, secondScale)),
      xServer(false, {scaled(1280, modeScale) * outputs, scaled(1024, modeScale)}) {
    if (kind == Compositor::Mutter) {
        start_session_bus();
        if (!whole(scale)) {
            turn_on_fractional_scaling();
        }
    }
    start_compositor();
    find_output_window();
    show_backdrop();
}

void DesktopSession::start_session_bus() {
    // The services that the bus starts, dconf's among them, keep their settings in the session's
    // own folders.
    ChildProcess::Options options;
    options.setEnv = {"XDG_RUNTIME_DIR=" + runtimeDir.path(),
                      "XDG_CONFIG_HOME=" + scratch.path() + "/config"};
    sessionBus = std::make_unique<ChildProcess>(
        std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--print-address=1"},
        options);
    sessionBusAddress = watch_for(
        [this] {
            const std::string out = sessionBus->stdout_text();
            return out.find('\n') == std::string::npos ? "" : out.substr(0, out.find('\n'));
        },
        10s, *sessionBus);
    if (sessionBusAddress.empty()) {
        throw std::runtime_error("no session bus: " + sessionBus->stderr_text());
    }
}

void DesktopSession::turn_on_fractional_scaling() const {
    // As GNOME's settings turn it on: through dconf, on the session's bus.
    const std::vector<std::string> env = {"DBUS_SESSION_BUS_ADDRESS=" + sessionBusAddress,
                                          "XDG_RUNTIME_DIR=" + runtimeDir.path(),
                                          "XDG_CONFIG_HOME=" + scratch.path() + "/config"};
    std::string features;
    if (run_command({"gsettings", "set", "org.gnome.mutter", "experimental-features",
                     "['scale-monitor-framebuffer']"},
                    nullptr, env) != 0 ||
        run_command({"gsettings", "get", "org.gnome.mutter", "experimental-features"}, &features,
                    env) != 0 ||
        features.find("scale-monitor-framebuffer") == std::string::npos) {
        throw std::runtime_error("mutter's fractional scaling did not turn on: " + features);
    }
}

void DesktopSession::start_compositor() {
    ChildProcess::Options options;
    options.setEnv = {xServer.display_env(), "XDG_RUNTIME_DIR=" + runtimeDir.path(),
                      "XDG_CONFIG_HOME=" + scratch.path() + "/config"};
    options.unsetEnv = {"WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"};
    const std::string width = std::to_string(logicalWidth);
    const std::string height = std::to_string(logicalHeight);
    std::ostringstream scaleText;
    scaleText << scale;
    std::vector<std::string> argv;
    switch (kind) {
    case Compositor::Weston:
        argv = {"weston",
                "--backend=x11-backend.so",
                "--use-pixman",
                std::string("--socket=") + socketName,
                "--width=" + width,
                "--height=" + height,
                "--scale=" + scaleText.str(),
                "--idle-time=0"};
        break;
    case Compositor::Mutter:
        // It stays in the dark without a session bus of its own, and its output is a window of
        // the size that this mode names, in the output's own pixels.
        options.setEnv.push_back("DBUS_SESSION_BUS_ADDRESS=" + sessionBusAddress);
        options.setEnv.push_back(
            "MUTTER_DEBUG_DUMMY_MODE_SPECS=" + std::to_string(scaled(logicalWidth, modeScale)) +
            "x" + std::to_string(scaled(logicalHeight, modeScale)));
        // A second output lies to the right of the first, with a mode of the same size.
        if (outputs == 2) {
            scaleText << "," << secondScale;
            options.setEnv.push_back("MUTTER_DEBUG_NUM_DUMMY_MONITORS=2");
        }
        options.setEnv.push_back("MUTTER_DEBUG_DUMMY_MONITOR_SCALES=" + scaleText.str());
        argv = {"mutter", "--nested", "--wayland", std::string("--wayland-display=") + socketName};
        if (platform == ClientPlatform::Wayland) {
            argv.push_back("--no-x11");
        }
        break;
    case Compositor::KWin: {
        // A copy without the file capability that the installed binary carries, which a
        // container's bounding set may lack. Qt's platform plugin goes by the program's name.
        std::string installedPath;
        run_command({"sh", "-c", "command -v kwin_wayland"}, &installedPath);
        const std::string copy = scratch.path() + "/kwin_wayland";
        std::filesystem::copy_file(installedPath.substr(0, installedPath.find('\n')), copy);
        argv = {copy,           "--x11-display", xServer.display(), "--socket", socketName,
                "--width",      width,           "--height",        height,     "--scale",
                scaleText.str()};
        break;
    }
    }
    compositor = std::make_unique<ChildProcess>(argv, options);
}

void DesktopSession::find_output_window() {
    const std::string socketPath = runtimeDir.path() + "/" + socketName;
    const std::vector<std::string> search =
        kind == Compositor::Weston
            ? std::vector<std::string>{"xdotool", "search", "--classname", "weston"}
            : std::vector<std::string>{"xdotool", "search", "--pid",
                                       std::to_string(compositor->pid())};
    outputWindow = watch_for(
        [&] {
            std::string ids;
            if (!std::filesystem::exists(socketPath) || xServer.run(search, &ids) != 0) {
                return std::string();
            }
            return ids.substr(0, ids.find('\n'));
        },
        20s, *compositor);
    if (outputWindow.empty()) {
        throw std::runtime_error("the compositor showed no output window: " + log());
    }
    // The window may open small and take the output's size a moment later: its size counts
    // once it holds at least the logical output, and has held for a while.
    static const std::regex size("WIDTH=([0-9]+)\nHEIGHT=([0-9]+)");
    Settling<std::pair<int, int>> outputSize(300ms);
    std::string geometry;
    const bool settled = wait_until(
        [&] {
            xServer.run({"xdotool", "getwindowgeometry", "--shell", outputWindow}, &geometry);
            std::smatch match;
            if (!std::regex_search(geometry, match, size)) {
                return false;
            }
            outputWidth = std::stoi(match[1]);
            outputHeight = std::stoi(match[2]);
            return outputSize.settled({outputWidth, outputHeight}) && outputWidth >= logicalWidth &&
                   outputHeight >= logicalHeight;
        },
        20s, 50ms);
    if (!settled) {
        throw std::runtime_error("the output window did not settle at a size: " + geometry);
    }
    // The first output's part of the window, over its size in logical pixels: its mode's pixels
    // over its scale.
    primaryWidth = outputWidth / outputs;
    screenScale = primaryWidth / (scaled(logicalWidth, modeScale) / scale);
    // The X keyboard focus stays on the output window from now on. Were it to leave and come
    // back, weston would hand the keyboard back to the window that had it when it left.
    xServer.run({"xdotool", "windowfocus", "--sync", outputWindow});
    if (platform == ClientPlatform::XWayland) {
        static const std::regex announced("Using public X11 display (:[0-9]+)");
        xwaylandDisplay = watch_for(
            [&] {
                std::smatch match;
                const std::string text = log();
                return std::regex_search(text, match, announced) ? match[1].str() : "";
            },
            20s, *compositor);
        if (xwaylandDisplay.empty()) {
            throw std::runtime_error("the compositor announced no XWayland display: " + log());
        }
    }
}

void DesktopSession::show_backdrop() {
    ChildProcess::Options options;
    direct_wayland_client(options);
    // Maximised, it covers the middle and the lower corners, inside the borders that GLFW 3.3
    // draws around it.
    const auto covered = [this] {
        const Screenshot screen = screenshot();
        const int inset = scaled(8, screenScale);
        return backdrop_shows(screen.at(primaryWidth / 2, outputHeight / 2)) &&
               backdrop_shows(screen.at(inset, outputHeight - inset)) &&
               backdrop_shows(screen.at(primaryWidth - inset, outputHeight - inset));
    };
    // A compositor that is still starting may pass over a new window: a backdrop that has not
    // shown after a while is started again.
    for (int attempt = 0; attempt < 4; ++attempt) {
        backdrop =
            std::make_unique<ChildProcess>(std::vector<std::string>{QUILLMOSS_BACKDROP}, options);
        const bool shown = wait_until(
            [&] {
                return !backdrop->running() ||
                       (backdrop->stdout_text().find('\n') != std::string::npos && covered());
            },
            8s, 50ms);
        if (shown && backdrop->running()) {
            settle_client_scale();
            park_pointer();
            return;
        }
    }
    throw std::runtime_error("the backdrop did not show: " + backdrop->stderr_text() +
                             "\ncompositor: " + log());
}

void DesktopSession::settle_client_scale() {
    // A compositor may tell a window its scale only after the window has been shown, so the
    // backdrop's last word counts once it has said nothing new for a while.
    Settling<std::string> words(700ms);
    wait_until([&] { return words.settled(backdrop->stdout_text()); }, 20s, 50ms);
    const std::string& said = words.value();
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
    if (kind != Compositor::Weston) {
        xServer.run({"xdotool", "mousemove", std::to_string(outputWidth + 40), "0"});
    }
}

void DesktopSession::direct_wayland_client(ChildProcess::Options& options) const {
    options.setEnv.push_back(std::string("WAYLAND_DISPLAY=") + socketName);
    options.setEnv.push_back("XDG_RUNTIME_DIR=" + runtimeDir.path());
    options.setEnv.push_back("XDG_SESSION_TYPE=wayland");
    if (!waylandGlfwDir.empty()) {
        options.setEnv.push_back("LD_LIBRARY_PATH=" + waylandGlfwDir);
    }
    options.unsetEnv.push_back("DISPLAY");
}

void DesktopSession::direct_client(ChildProcess::Options& options) const {
    if (platform == ClientPlatform::Wayland) {
        direct_wayland_client(options);
        return;
    }
    // mutter admits X11 clients with the cookie that it wrote for its XWayland.
    std::string cookie;
    for (const auto& entry : std::filesystem::directory_iterator(runtimeDir.path())) {
        if (entry.path().filename().string().rfind(".mutter-Xwaylandauth", 0) == 0) {
            cookie = entry.path().string();
        }
    }
    options.setEnv.push_back("DISPLAY=" + xwaylandDisplay);
    options.setEnv.push_back("XAUTHORITY=" + cookie);
    options.setEnv.push_back("XDG_RUNTIME_DIR=" + runtimeDir.path());
    options.setEnv.push_back("XDG_SESSION_TYPE=x11");
    options.unsetEnv.push_back("WAYLAND_DISPLAY");
}

bool DesktopSession::press_key(const std::string& keyName) const {
    return xServer.press_key(outputWindow, keyName);
}

std::vector<CloseControl> DesktopSession::close_controls() const {
    // A title bar with buttons comes from the compositor (KWin, and every compositor's window
    // manager for X11 clients) or from libdecor, which GLFW 3.4 uses; GLFW 3.3's own Wayland
    // title bar has none.
    const bool closeButton =
        kind == Compositor::KWin || platform == ClientPlatform::XWayland || waylandGlfwDir.empty();
    std::vector<CloseControl> controls;
    if (kind == Compositor::Mutter) {
        controls.push_back(CloseControl::CloseKey);
    }
    if (closeButton) {
        controls.push_back(CloseControl::CloseButton);
    }
    return controls;
}

bool DesktopSession::close_window(CloseControl control, const ClientArea& window) const {
    if (control == CloseControl::CloseKey) {
        return press_key("alt+F4");
    }
    const auto button = find_close_button(screenshot(), window);
    if (!button) {
        return false;
    }
    // The pointer comes to the button from the desktop above, as a hand on a mouse does: some
    // title bars take no click from a pointer that moved onto the button from the title.
    const auto move = [this](int x, int y) {
        return xServer.run({"xdotool", "mousemove", "--window", outputWindow, std::to_string(x),
                            std::to_string(y), "sleep", "0.2"}) == 0;
    };
    const bool clicked =
        move(button->x, std::max(0, button->y - 40)) && move(button->x, button->y) &&
        xServer.run({"xdotool", "mousedown", "1", "sleep", "0.1", "mouseup", "1"}) == 0;
    park_pointer();
    return clicked;
}

std::optional<std::string> DesktopSession::cannot_maximise() const {
    if (kind == Compositor::Weston) {
        return "weston has no key to maximise a window; a double click on libdecor's title bar "
               "maximises it, but restored it keeps the maximised size, since weston leaves the "
               "size to the client and GLFW 3.4 does not remember the old one";
    }
    return std::nullopt;
}

bool DesktopSession::move_to_next_output() const {
    return press_key("super+shift+Right");
}

bool DesktopSession::maximise(const ClientArea& window) const {
    return kind == Compositor::Mutter ? press_key("super+Up") : double_click_title_bar(window);
}

bool DesktopSession::restore(const ClientArea& window) const {
    return kind == Compositor::Mutter ? press_key("super+Down") : double_click_title_bar(window);
}

bool DesktopSession::double_click_title_bar(const ClientArea& window) const {
    // A third of the way along, clear of the title and of the buttons.
    const bool clicked = xServer.run({"xdotool", "mousemove", "--window", outputWindow,
                                      std::to_string(window.x + window.pixels.width / 3),
                                      std::to_string(window.y - 8), "sleep", "0.2", "click",
                                      "--repeat", "2", "--delay", "80", "1"}) == 0;
    park_pointer();
    return clicked;
}

Screenshot DesktopSession::screenshot() const {
    return xServer.screenshot_of_screen();
}

void DesktopSession::stop() {
    kill(compositor->pid(), SIGTERM);
    compositor->wait_for_exit(10s);
}
