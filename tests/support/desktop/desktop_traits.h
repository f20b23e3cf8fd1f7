#pragma once

// The desktops that the tests run the program on, one row of traits each: how its compositor
// starts nested on an X server, what its user does to close, maximise or move a window, and
// what the session must do for it. A desktop session (desktop_session.h) reads nothing else of
// the compositor, so that another desktop is another row.
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// What desktops are made of: on X11, the X server alone, as a bare X session is, or with the
// window manager openbox, which draws title bars; and the Wayland compositors: weston with its
// desktop shell, GNOME's mutter, KDE's KWin, and three of the wlroots family, the tiling sway,
// labwc, the desktop of Raspberry Pi OS, and the kiosk cage, which shows one window at a time
// over all its output: with `-d`, the window without a title bar, or without it, in a title bar
// of its own.
enum class Compositor {
    XServer,
    Openbox,
    Weston,
    Mutter,
    KWin,
    Sway,
    Labwc,
    Cage,
    CageWithTitleBars
};

// How a program reaches the desktop: as an X11 client of the X server that is the desktop, as a
// native Wayland client of the compositor, or as an X11 client of the compositor's XWayland.
enum class ClientPlatform { X11, Wayland, XWayland };

// Which of libdecor's plugins draws the title bar around a Wayland window of GLFW 3.4 where
// the compositor leaves title bars to its windows: the one that libdecor picks from those
// installed (it takes the one of highest priority, GTK's where that is installed, as on every
// GNOME desktop), or cairo's alone.
enum class TitleBarPlugin { Installed, Cairo };

// A desktop as a test asks for it.
struct DesktopSetup {
    Compositor compositor;
    ClientPlatform platform = ClientPlatform::Wayland;
    double scale = 1;
    double secondScale = 0; // a second output to the right of the first at this scale, if not 0
    TitleBarPlugin titleBar = TitleBarPlugin::Installed;
};

// The compositor's output in logical pixels, the units that windows are measured in. At scale
// 1 it lies inside a screen of 1280 by 1024, and the screen grows with the scale.
inline constexpr int logicalWidth = 1200;
inline constexpr int logicalHeight = 900;

// A length in logical pixels at a scale, in whole pixels.
inline int scaled(int size, double scale) {
    return static_cast<int>(std::lround(size * scale));
}

// Whether a scale is a whole one, as 2 is and 1.5 is not.
inline bool whole(double scale) {
    return scale == std::floor(scale);
}

// What a row works with while its compositor starts.
struct SessionPlace {
    const DesktopSetup& setup;
    int outputs;              // 1, or 2 with a second output
    double modeScale;         // the scale that each output's mode is made for
    std::string xDisplay;     // the X server on which the output window opens
    std::string runtimeDir;   // XDG_RUNTIME_DIR, the compositor's own
    std::string configDir;    // XDG_CONFIG_HOME, where its settings may be written first
    std::string scratch;      // a folder for anything else
    std::string outputWindow; // its output's window on that X server, once it shows one
    std::string sessionBus;   // the address of the session's bus, where the row asks for one
    std::vector<std::string> clientEnv; // points a Wayland client at it, once it listens
    std::function<std::string()> log;   // what it has written so far, once it runs
};

// The command that starts the compositor, and what it adds to the session's environment.
struct Launch {
    std::vector<std::string> argv;
    std::vector<std::string> env;
};

struct DesktopTraits {
    std::string name;
    // Commands it cannot run without (tests/support/tool_packages.txt names their packages),
    // and which releases have them, where not every one does.
    std::vector<std::string> commands;
    std::string whereFrom;
    // Its outputs: whether their scale can be fractional (and why not), whether it can have two.
    bool fractionalScales = true;
    std::string whyWholeScalesOnly;
    bool twoOutputs = false;
    // Why it cannot give a setup that the traits above allow, where it depends on its version.
    std::function<std::optional<std::string>(const DesktopSetup&)> cannot;

    // On X11: whether openbox runs on the X server as its window manager.
    bool x11WindowManager = false;
    bool sessionBus = false; // it needs a D-Bus session bus of its own
    // Whether it will not run as root: the session then starts it as an unprivileged user when
    // the tests run as root. Null where it runs as any user.
    std::function<bool()> refusesRoot;
    // Writes its settings and says how to start it. Null for a desktop of X11, which is the X
    // server itself, with its window manager if any.
    std::function<Launch(const SessionPlace&)> launch;
    // What it needs once it listens and shows its output window, before that window's size
    // counts (a mode, a scale).
    std::function<void(const SessionPlace&)> onceListening;
    // How it shows the windows of its XWayland at a whole scale above 1: pixel for pixel, their
    // pixels the screen's, or enlarged by the scale as its Wayland windows of scale 1 are.
    bool xwaylandPixelsOneForOne = false;
    // Why a maximised window of its XWayland above scale 1 cannot be probed, where it cannot.
    std::string whyNoScaledXWaylandMaximise;
    // Whether it gives every window the whole output, whatever size the window asks for, as a
    // kiosk does; a title bar that the window draws itself takes its part of that.
    bool windowsFillOutput = false;

    // Title bars: whether it tells Wayland windows that ask it (through xdg-decoration) that it
    // decorates them, so that they draw none of their own (every compositor and window manager
    // decorates its X11 windows); and whether it draws its title bars with a close button. A
    // desktop may decorate its windows with no title bar at all, as a kiosk does.
    bool decoratesWaylandWindows = false;
    bool closeButtons = false;
    // Whether its close buttons show the pointer over them (a hover highlight), the sign that
    // the title bar has seen the pointer there before a click, and whether its own show a
    // press. (libdecor's show both with GTK's plugin, and with cairo's the hover alone.)
    bool closeButtonsShowHover = true;
    bool closeButtonsShowPress = false;
    // The key that closes the focused window; empty where it has none.
    std::string closeKey;
    // Why a window of the program may have no close control here, where it may have none.
    std::string whyNoCloseControl;
    // Maximising: by its keys, or by a double click on the title bar, or why not at all.
    std::string maximiseKey;
    std::string restoreKey;
    bool maximiseByDoubleClick = false;
    std::string whyNoMaximise;
    // The key that moves the focused window to the next output, where it has two.
    std::string nextOutputKey;
    // Whether the X pointer may leave the output window once parked, rather than rest on its
    // top row.
    bool pointerMayLeave = true;
    // The app_id of the Wayland window of the process given, as the compositor shows it to its
    // own tools: empty for a window without one, nothing where it shows no such window. Null
    // where the compositor tells its tools no app_id.
    std::function<std::optional<std::string>(const SessionPlace&, int pid)> shownAppId;
    // The prefix of the cookie file that its XWayland wants from X11 clients, in the runtime
    // folder; empty where XWayland admits the clients of the compositor's own user instead.
    std::string xwaylandCookie;
};

const DesktopTraits& traits_of(Compositor compositor);
