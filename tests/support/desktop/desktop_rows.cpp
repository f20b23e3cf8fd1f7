// The rows of desktop_traits.h: one function for each desktop, saying how it differs.
#include "tests/support/child_process.h"
#include "tests/support/desktop/desktop_traits.h"
#include "tests/support/wait.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace {

std::string text(double number) {
    std::ostringstream out;
    out << number;
    return out.str();
}

// The output's mode in its own pixels: its logical size at the scale it is made for.
std::string mode(const SessionPlace& place) {
    return std::to_string(scaled(logicalWidth, place.modeScale)) + "x" +
           std::to_string(scaled(logicalHeight, place.modeScale));
}

std::string write_file(const std::string& path, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << content;
    return path;
}

// The version that a command prints when asked with `argv`, as "1.7" or "0.1.4": the word after
// "version" in "sway version 1.7" or "Cage version 0.1.4". Empty where it prints none.
std::string said_version(const std::vector<std::string>& argv) {
    std::string said;
    run_command(argv, &said);
    char version[32] = "";
    const std::size_t at = said.find("version ");
    return at != std::string::npos && std::sscanf(said.c_str() + at, "version %31s", version) == 1
               ? version
               : "";
}

// Whether a version such as "1.7" or "0.1.4" comes before major.minor; false where it is none.
bool version_before(const std::string& version, int major, int minor) {
    int saidMajor = 0;
    int saidMinor = 0;
    return std::sscanf(version.c_str(), "%d.%d", &saidMajor, &saidMinor) == 2 &&
           (saidMajor < major || (saidMajor == major && saidMinor < minor));
}

// The wlroots family nested on X11, drawing with the processor alone.
const std::vector<std::string> wlrootsEnv = {"WLR_BACKENDS=x11", "WLR_RENDERER=pixman"};

// An X server of X11 alone: no window manager, so nothing draws a title bar or acts on a key
// but the program's own window. The root window's colour is the backdrop.
DesktopTraits x_server() {
    DesktopTraits row;
    row.name = "the X server alone";
    row.commands = {"xsetroot"};
    return row;
}

// The same with openbox, which draws title bars with a close button, closes the focused window
// on Alt+F4 and maximises a window on a double click on its title bar.
DesktopTraits openbox() {
    DesktopTraits row;
    row.name = "openbox";
    row.commands = {"openbox", "wmctrl", "xsetroot"};
    row.x11WindowManager = true;
    row.closeButtons = true;
    // Its default theme shows no hover on its buttons, and it takes a click at once.
    row.closeButtonsShowHover = false;
    row.closeKey = "alt+F4";
    row.maximiseByDoubleClick = true;
    return row;
}

DesktopTraits weston() {
    DesktopTraits row;
    row.name = "weston";
    row.commands = {"weston"};
    row.fractionalScales = false;
    row.whyWholeScalesOnly = "weston scales its outputs by whole numbers only";
    row.launch = [](const SessionPlace& place) {
        return Launch{{"weston", "--backend=x11-backend.so", "--use-pixman",
                       "--width=" + std::to_string(logicalWidth),
                       "--height=" + std::to_string(logicalHeight),
                       "--scale=" + text(place.setup.scale), "--idle-time=0"},
                      {}};
    };
    row.whyNoMaximise =
        "weston has no key to maximise a window; a double click on libdecor's title bar "
        "maximises it, but restored it keeps the maximised size, since weston leaves the size to "
        "the client and GLFW 3.4 does not remember the old one";
    // Were the X keyboard focus to leave its output window and come back, weston would hand
    // the keyboard back to the window that had it when it left.
    row.pointerMayLeave = false;
    return row;
}

// mutter's fractional scaling, an experimental feature, turned on as GNOME's settings do it:
// through dconf, on the session's bus.
void turn_on_fractional_scaling(const SessionPlace& place) {
    const std::vector<std::string> env = {"DBUS_SESSION_BUS_ADDRESS=" + place.sessionBus,
                                          "XDG_RUNTIME_DIR=" + place.runtimeDir,
                                          "XDG_CONFIG_HOME=" + place.configDir};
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

DesktopTraits mutter() {
    DesktopTraits row;
    row.name = "mutter";
    row.commands = {"mutter", "dbus-daemon"};
    row.twoOutputs = true;
    row.cannot = [](const DesktopSetup& setup) -> std::optional<std::string> {
        if (setup.secondScale != 0 && !whole(setup.scale * setup.secondScale)) {
            return "mutter's nested outputs come in twos here at whole scales only";
        }
        // Its fractional scaling is an experimental feature, named in its settings.
        std::string description;
        if (!whole(setup.scale) &&
            (run_command({"gsettings", "describe", "org.gnome.mutter", "experimental-features"},
                         &description) != 0 ||
             description.find("scale-monitor-framebuffer") == std::string::npos)) {
            return "this mutter has no experimental feature scale-monitor-framebuffer, or "
                   "gsettings is not installed";
        }
        return std::nullopt;
    };
    // It stays in the dark without a session bus of its own.
    row.sessionBus = true;
    row.launch = [](const SessionPlace& place) {
        if (!whole(place.setup.scale)) {
            turn_on_fractional_scaling(place);
        }
        // Its output is a window of the size that the mode names, in the output's own pixels;
        // a second output lies to the right of the first, with a mode of the same size.
        Launch launch;
        launch.env = {"DBUS_SESSION_BUS_ADDRESS=" + place.sessionBus,
                      "MUTTER_DEBUG_DUMMY_MODE_SPECS=" + mode(place)};
        std::string scales = text(place.setup.scale);
        if (place.outputs == 2) {
            scales += "," + text(place.setup.secondScale);
            launch.env.push_back("MUTTER_DEBUG_NUM_DUMMY_MONITORS=2");
        }
        launch.env.push_back("MUTTER_DEBUG_DUMMY_MONITOR_SCALES=" + scales);
        launch.argv = {"mutter", "--nested", "--wayland"};
        if (place.setup.platform == ClientPlatform::Wayland) {
            launch.argv.push_back("--no-x11");
        }
        return launch;
    };
    // It draws the title bars of X11 windows only, with a close button that shows a press, and
    // shows those windows pixel for pixel at a whole scale.
    row.closeButtons = true;
    row.closeButtonsShowPress = true;
    row.xwaylandPixelsOneForOne = true;
    row.whyNoScaledXWaylandMaximise =
        "mutter draws its pointer at the display's scale, taller than the title bar that it "
        "draws at scale 1 for an X11 window, so over a maximised window the pointer covers the "
        "client area's top rows";
    row.closeKey = "alt+F4";
    row.maximiseKey = "super+Up";
    row.restoreKey = "super+Down";
    row.nextOutputKey = "super+shift+Right";
    row.xwaylandCookie = ".mutter-Xwaylandauth";
    return row;
}

// The app_id of the Wayland window of a process as KWin knows it, its resourceClass, which a
// script of KWin's own prints into its log: it lists its windows for its scripts alone.
std::optional<std::string> kwin_app_id(const SessionPlace& place, int pid) {
    static int scripts = 0;
    const std::string name = "quillmoss-names-" + std::to_string(++scripts);
    const std::string script = write_file(
        place.scratch + "/" + name + ".js",
        "const windows = workspace.windowList ? workspace.windowList() : workspace.clientList();\n"
        "for (let i = 0; i < windows.length; ++i) {\n"
        "    print('" +
            name +
            " pid=' + windows[i].pid + ' resourceClass=' +\n"
            "          windows[i].resourceClass + ' end');\n"
            "}\n"
            "print('" +
            name + " done');\n");
    const std::vector<std::string> env = {"DBUS_SESSION_BUS_ADDRESS=" + place.sessionBus};
    const auto call = [&](const std::string& path, const std::string& method,
                          const std::vector<std::string>& args, std::string* out) {
        std::vector<std::string> argv = {"gdbus",  "call",         "--session",
                                         "--dest", "org.kde.KWin", "--object-path",
                                         path,     "--method",     method};
        argv.insert(argv.end(), args.begin(), args.end());
        return run_command(argv, out, env) == 0;
    };
    std::string loaded;
    int id = -1;
    if (!call("/Scripting", "org.kde.kwin.Scripting.loadScript", {script, name}, &loaded) ||
        std::sscanf(loaded.c_str(), "(%d,)", &id) != 1) {
        throw std::runtime_error("KWin did not load the script: " + loaded);
    }
    // KWin 6 has the script at /Scripting/Script<id>, KWin 5 at /<id>.
    std::string said;
    if (!call("/Scripting/Script" + std::to_string(id), "org.kde.kwin.Script.run", {}, &said) &&
        !call("/" + std::to_string(id), "org.kde.kwin.Script.run", {}, &said)) {
        throw std::runtime_error("KWin did not run the script: " + said);
    }
    std::string log;
    const Limit limit = std::chrono::seconds(10);
    if (!wait_until(
            [&] {
                log = place.log();
                return log.find(name + " done") != std::string::npos;
            },
            limit)) {
        throw std::runtime_error(limit.ran_out("KWin's script to print its list of windows") +
                                 ": " + log);
    }
    // A line for every window: none for the process means that it has no window.
    const std::string marker = name + " pid=" + std::to_string(pid) + " resourceClass=";
    const std::size_t at = log.find(marker);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    const std::size_t from = at + marker.size();
    return log.substr(from, log.find(" end", from) - from);
}

DesktopTraits kwin() {
    DesktopTraits row;
    row.name = "KWin";
    row.commands = {"kwin_wayland", "dbus-daemon", "gdbus"};
    // A session bus of its own, on which its scripts are reached; its scripts' words go to its
    // log.
    row.sessionBus = true;
    row.launch = [](const SessionPlace& place) {
        // A copy without the file capability that the installed binary carries, which a
        // container's bounding set may lack. Qt's platform plugin goes by the program's name.
        std::string installedPath;
        run_command({"sh", "-c", "command -v kwin_wayland"}, &installedPath);
        const std::string copy = place.scratch + "/kwin_wayland";
        std::filesystem::copy_file(installedPath.substr(0, installedPath.find('\n')), copy);
        // KWin 6 takes an output's scale from its saved settings, and without them from the
        // monitor's size, which a nested output has none of: the scale is 1 unless the settings
        // say otherwise. `--scale` makes the mode of that scale. KWin 5 reads no such file.
        write_file(place.configDir + "/kwinoutputconfig.json",
                   R"([{"name": "outputs", "data": [{"connectorName": "X11-0", "scale": )" +
                       text(place.setup.scale) + R"(}]},
 {"name": "setups", "data": [{"lidClosed": false, "outputs": [{"enabled": true,
   "outputIndex": 0, "position": {"x": 0, "y": 0}, "priority": 0}]}]}]
)");
        return Launch{{copy, "--x11-display", place.xDisplay, "--width",
                       std::to_string(logicalWidth), "--height", std::to_string(logicalHeight),
                       "--scale", text(place.setup.scale)},
                      {"DBUS_SESSION_BUS_ADDRESS=" + place.sessionBus,
                       "QT_LOGGING_RULES=kwin_scripting.debug=true"}};
    };
    row.decoratesWaylandWindows = true;
    row.closeButtons = true;
    row.closeButtonsShowPress = true;
    row.maximiseByDoubleClick = true;
    row.shownAppId = kwin_app_id;
    return row;
}

// Sets the mode and scale of a wlroots compositor's one output, as its user would with
// wlr-randr.
void set_wlroots_output(const SessionPlace& place, const std::string& compositor) {
    std::string said;
    if (run_command({"wlr-randr", "--output", "X11-1", "--custom-mode", mode(place), "--scale",
                     text(place.setup.scale)},
                    &said, place.clientEnv) != 0) {
        throw std::runtime_error("wlr-randr could not set " + compositor + "'s output: " + said);
    }
}

// The app_id of the window of a process in sway's tree of windows, as `swaymsg -t get_tree` shows
// it: null, or the id in quotes, a little after the window's "pid".
std::optional<std::string> sway_app_id(const SessionPlace& place, int pid) {
    std::string socket;
    for (const auto& entry : std::filesystem::directory_iterator(place.runtimeDir)) {
        if (entry.path().filename().string().rfind("sway-ipc.", 0) == 0) {
            socket = entry.path().string();
        }
    }
    std::string tree;
    if (socket.empty() ||
        run_command({"swaymsg", "-s", socket, "-r", "-t", "get_tree"}, &tree) != 0) {
        throw std::runtime_error("swaymsg could not read sway's tree: " + tree);
    }
    const std::regex window("\"pid\": " + std::to_string(pid) +
                            ",[^{}]*\"app_id\": (null|\"([^\"]*)\")");
    std::smatch match;
    if (!std::regex_search(tree, match, window)) {
        return std::nullopt;
    }
    return match[2].str();
}

DesktopTraits sway() {
    DesktopTraits row;
    row.name = "sway";
    row.commands = {"sway", "swaymsg"};
    // Before 1.8 (Debian 12's 1.7) it will not run as root: "Unable to drop root".
    row.refusesRoot = [] { return version_before(said_version({"sway", "--version"}), 1, 8); };
    row.launch = [](const SessionPlace& place) {
        // A new window of the program floats at its own size rather than being tiled, and
        // focus stays where the keys put it, wherever the pointer goes.
        const std::string config =
            write_file(place.configDir + "/sway/config",
                       "output * mode " + mode(place) + " scale " + text(place.setup.scale) + "\n" +
                           "focus_follows_mouse no\n"
                           "for_window [title=\"^Quillmoss$\"] floating enable\n"
                           "bindsym Mod4+Shift+q kill\n");
        return Launch{{"sway", "--config", config}, wlrootsEnv};
    };
    // It draws title bars without buttons; its key for closing a window runs its `kill`.
    row.decoratesWaylandWindows = true;
    row.closeKey = "super+shift+q";
    row.shownAppId = sway_app_id;
    row.whyNoMaximise = "sway has no maximised state: its windows are tiled, floating or "
                        "fullscreen";
    return row;
}

DesktopTraits labwc() {
    DesktopTraits row;
    row.name = "labwc";
    row.commands = {"labwc", "wlr-randr"};
    row.whereFrom = "Debian has labwc from 13 on";
    row.launch = [](const SessionPlace& place) {
        const std::string dir = place.configDir + "/labwc";
        write_file(dir + "/rc.xml", R"(<?xml version="1.0"?>
<labwc_config>
  <core><decoration>server</decoration></core>
  <keyboard><keybind key="A-F4"><action name="Close"/></keybind></keyboard>
</labwc_config>
)");
        return Launch{{"labwc", "--config-dir", dir}, wlrootsEnv};
    };
    // It keeps no settings of its outputs: they are set as its users set them.
    row.onceListening = [](const SessionPlace& place) { set_wlroots_output(place, "labwc"); };
    row.decoratesWaylandWindows = true;
    row.closeButtons = true;
    row.closeKey = "alt+F4";
    row.maximiseByDoubleClick = true;
    return row;
}

std::string cage_version() {
    return said_version({"cage", "-v"});
}

bool before_cage_0_2() {
    return version_before(cage_version(), 0, 2);
}

// With `-d` it tells its windows that it decorates them, and draws no title bar; without it, it
// leaves title bars to the windows, as libdecor's title bar for a window of GLFW 3.4.
DesktopTraits cage(bool windowsDrawTitleBars) {
    DesktopTraits row;
    row.name = windowsDrawTitleBars ? "cage without -d" : "cage";
    row.commands = {"cage", "wlr-randr"};
    // Before 0.2 (Debian 12's 0.1.4) it will not run as root: "Unable to drop root".
    row.refusesRoot = before_cage_0_2;
    row.cannot = [](const DesktopSetup& setup) -> std::optional<std::string> {
        if (setup.scale != 1 && before_cage_0_2()) {
            return "cage " + cage_version() +
                   " cannot be given a scale: it has no option for one, and no output management "
                   "for wlr-randr";
        }
        return std::nullopt;
    };
    row.launch = [windowsDrawTitleBars](const SessionPlace&) {
        // It runs one application, and ends when that ends: here one that holds it open and
        // ends with its connection.
        Launch launch{{"cage", "-d", "--", QUILLMOSS_WAYLAND_HOLD}, wlrootsEnv};
        if (windowsDrawTitleBars) {
            launch.argv.erase(launch.argv.begin() + 1);
        }
        return launch;
    };
    // From 0.2 on its output is set as any wlroots output is; before, it takes the size of its
    // window, as its user sizes it.
    row.onceListening = [](const SessionPlace& place) {
        if (!before_cage_0_2()) {
            set_wlroots_output(place, "cage");
            return;
        }
        std::string said;
        if (run_command({"xdotool", "windowsize", place.outputWindow,
                         std::to_string(scaled(logicalWidth, place.modeScale)),
                         std::to_string(scaled(logicalHeight, place.modeScale))},
                        &said, {"DISPLAY=" + place.xDisplay}) != 0) {
            throw std::runtime_error("cage's output window took no new size: " + said);
        }
    };
    row.windowsFillOutput = true;
    // With -d it tells its windows that it decorates them, and draws no title bar: its windows
    // have none.
    row.decoratesWaylandWindows = !windowsDrawTitleBars;
    row.whyNoCloseControl = "cage is a kiosk: its window has no title bar, and no key closes it";
    row.whyNoMaximise = "cage is a kiosk: every window fills the output from the start, and has "
                        "no other state";
    return row;
}

} // namespace

const DesktopTraits& traits_of(Compositor compositor) {
    static const std::map<Compositor, DesktopTraits> rows = {
        {Compositor::XServer, x_server()},
        {Compositor::Openbox, openbox()},
        {Compositor::Weston, weston()},
        {Compositor::Mutter, mutter()},
        {Compositor::KWin, kwin()},
        {Compositor::Sway, sway()},
        {Compositor::Labwc, labwc()},
        {Compositor::Cage, cage(false)},
        {Compositor::CageWithTitleBars, cage(true)},
    };
    return rows.at(compositor);
}
