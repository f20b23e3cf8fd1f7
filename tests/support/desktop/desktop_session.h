#pragma once

#include "tests/support/child_process.h"
#include "tests/support/desktop/desktop_traits.h"
#include "tests/support/picture_probes.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_server.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// A window's size in logical pixels.
struct WindowSize {
    int width;
    int height;
};

// The ways a desktop lets its user close a window: its close key (Alt+F4, say), or a click on
// the close button of the window's title bar.
enum class CloseControl { CloseKey, CloseButton };

// The names by which a desktop knows a window, as it shows them: the app_id of a Wayland
// window, the instance and class names of an X11 window's WM_CLASS.
struct WindowNames {
    std::string appId;
    std::string instance;
    std::string className;
};

// A desktop session of a test's own: a private Xvfb, alone or with a window manager, or a real
// Wayland compositor running as a client of one, with a seat. The compositor's output is a window
// on that X server, so keys and clicks made there reach the compositor's clients, and a capture of
// the X server's screen shows what the compositor composited. Behind every window lies a backdrop
// of one colour, so that a window that lets the desktop through shows it. The compositor's output
// has a display scale, and is 1200 by 900 in the units that windows are measured in (logical
// pixels).
class DesktopSession {
  public:
    // The backdrop's colour; none of the test pictures holds it.
    static constexpr Rgb backdropColour{255, 0, 255};

    // Why no such session can be had on this machine, if so.
    static std::optional<std::string> unavailable(const DesktopSetup& setup);
    // Whether the Wayland build of GLFW that the program runs with names a window's app_id:
    // 3.4 does, when asked; 3.3 has no hint for it.
    static bool wayland_glfw_names_app_id();
    static std::optional<std::string> unavailable(Compositor compositor, ClientPlatform platform,
                                                  double scale, double secondScale = 0) {
        return unavailable(DesktopSetup{compositor, platform, scale, secondScale});
    }

    explicit DesktopSession(const DesktopSetup& setup);
    DesktopSession(Compositor compositor, ClientPlatform platform, double scale,
                   double secondScale = 0)
        : DesktopSession(DesktopSetup{compositor, platform, scale, secondScale}) {}

    // Screen pixels a logical pixel takes in the output window: the scale, except where the
    // compositor draws its nested output in logical pixels (mutter at a fractional scale).
    double screen_scale() const { return screenScale; }
    // Framebuffer pixels a logical pixel takes in a Wayland window of GLFW on this desktop, as
    // the backdrop found: the scale, or the next whole number above it where the compositor
    // tells its windows only whole scales.
    double client_scale() const { return clientScale; }
    // Screen pixels that a pixel of the program's framebuffer takes: a Wayland window's scale
    // is the client scale; an X11 window has none, and its pixels are the screen's on X11 and
    // where the compositor shows its XWayland's windows pixel for pixel, and otherwise are
    // enlarged by the scale.
    double screen_pixels_per_framebuffer_pixel() const;

    // The size that this desktop gives a window that asks for the one given: that one, or the
    // whole output where the desktop has its windows fill it. A title bar that the window draws
    // itself lies inside that, and the client area is then less by the title bar's height.
    WindowSize window_size(WindowSize asked) const;
    bool windows_fill_output() const { return traits.windowsFillOutput; }

    // Points a program at this desktop, on the session's platform, with nothing to fall back on.
    void direct_client(ChildProcess::Options& options) const;

    // A real key press and release, typed into the compositor's output window.
    ::testing::AssertionResult press_key(const std::string& keyName) const;
    // The close controls that this desktop offers a window of the program.
    std::vector<CloseControl> close_controls() const;
    // Why there are none, where there are none.
    std::string why_no_close_control() const;
    // Uses one on the window whose client area is the one given; why not, where it cannot.
    ::testing::AssertionResult close_window(CloseControl control, const ClientArea& window) const;
    // Whether this desktop lets its user maximise the program's window, and why not.
    std::optional<std::string> cannot_maximise() const;
    // Moves the pointer across the client area, as a hand on a mouse does, and parks it again.
    bool move_pointer_across(const ClientArea& window) const;
    // The X11 window of the process given, on the X server of the desktop's X11 clients; empty
    // where it has none.
    std::string x_window_of(int pid) const;
    // Runs a command against that X server (xdotool, xprop, ...); its exit status.
    int run_x_client(const std::vector<std::string>& argv, std::string* out = nullptr) const;
    // Moves the focused window to the next output, as the desktop's user does with a key.
    ::testing::AssertionResult move_to_next_output() const;
    // Maximises the window, or restores it, as the desktop's user does.
    ::testing::AssertionResult maximise(const ClientArea& window) const;
    ::testing::AssertionResult restore(const ClientArea& window) const;
    // Why a Wayland window of the program may be ended by GDK, with status 1, when the
    // compositor goes away, rather than end by itself with 0; nothing where it cannot be.
    std::optional<std::string> gdk_may_end_it() const;

    // Whether this desktop shows the names of a window of the program on its platform: an X11
    // window's always, a Wayland window's where the compositor tells its tools them.
    static bool shows_window_names(const DesktopSetup& setup);
    // The names that the desktop shows for the window of the process given; nothing where it
    // shows no such window.
    std::optional<WindowNames> window_names(int pid) const;

    // The whole composited screen.
    Screenshot screenshot() const;
    // Ends the compositor, as when the desktop session goes away.
    void stop();
    // What the compositor wrote, or how the X server of a desktop of X11 is, for failure
    // messages.
    std::string log() const;

  private:
    SessionPlace place() const;
    std::string root_window() const;
    void start_x11_desktop();
    std::vector<std::string> x_client_env() const;
    void start_session_bus();
    void start_compositor();
    void find_socket();
    void find_output_window();
    void settle_output_size();
    void find_xwayland();
    void show_backdrop();
    void read_client_scale();
    void park_pointer() const;
    void direct_wayland_client(ChildProcess::Options& options) const;
    std::vector<std::string> wayland_client_env() const;
    std::vector<std::string> as_compositor_user(std::vector<std::string> argv) const;
    bool libdecor_draws_title_bars() const;
    // Whether libdecor takes GTK's plugin for the title bars it draws: the one it picks where
    // GTK's is installed, unless the row asks for cairo's.
    bool libdecor_plugin_is_gtk() const;
    bool desktop_decorates() const;
    bool close_buttons_show_press() const;
    ::testing::AssertionResult double_click_title_bar(const ClientArea& window) const;

    DesktopSetup setup;
    const DesktopTraits& traits;
    int outputs;
    double modeScale; // the scale that each output's mode is made for
    PrivateXServer xServer;
    TempDir runtimeDir; // private to its owner, as Wayland requires
    TempDir scratch;
    TempDir compositorHome;     // the compositor's settings and home, its user's own
    std::string cairoPluginDir; // libdecor's cairo plugin alone, where the title bar is cairo's
    // The unprivileged user that the compositor runs as, where the tests run as root and the
    // compositor does not; -1 where it runs as the tests' own user.
    int compositorUid = -1;
    int compositorGid = -1;
    std::unique_ptr<ChildProcess> sessionBus;
    std::string sessionBusAddress;
    std::unique_ptr<ChildProcess> compositor;
    std::unique_ptr<ChildProcess> backdrop;
    std::string socketName;
    std::string outputWindow;
    int outputWidth = 0; // the output window's size on the screen
    int outputHeight = 0;
    int primaryWidth = 0; // the first output's part of the output window
    double screenScale = 1;
    double clientScale = 1;
    // The X server that the desktop's X11 clients reach: the X server itself on X11, the
    // compositor's XWayland on Wayland.
    std::string clientXDisplay;
};
