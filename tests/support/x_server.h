#pragma once

#include "tests/support/child_process.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_dir.h"

#include <memory>
#include <string>

// A private Xvfb on a display number of its own (scripts/lib/private-xvfb), so that tests
// running side by side never share keyboard focus or windows. Optionally runs a window manager
// on it. Its screen is 1280 by 1024 pixels unless given another size. Where a tool that it is
// made of is missing (Xvfb, xdotool, xwd, xwdtopnm), every test of a test program that links it
// skips at once, naming the packages to install.
class PrivateXServer {
  public:
    struct ScreenSize {
        int width;
        int height;
    };
    explicit PrivateXServer(bool withWindowManager = false, ScreenSize screen = {1280, 1024});

    const std::string& display() const { return displayName; }
    std::string display_env() const { return "DISPLAY=" + displayName; }
    // Points a program at this server, on X11 even where a Wayland compositor would answer:
    // GLFW 3.4 would otherwise take the desktop's own Wayland session. The program gets a
    // runtime directory of its own too, as a desktop session gives one: Vulkan's device-select
    // layer, under zink, complains on standard error without a valid one.
    void direct_client(ChildProcess::Options& options) const;
    // Points this process's own OpenGL contexts at this server, as direct_client points a
    // program's.
    void direct_this_process() const;

    // The id of the first visible window whose title matches the regular expression, waiting
    // for it to appear; empty when none does within the limit.
    std::string wait_for_window(const std::string& titlePattern, const Limit& limit) const;
    // A real key press and release through the X server's test extension.
    bool press_key(const std::string& window, const std::string& keyName) const;
    // Types the key into whichever window has the focus.
    bool type_key(const std::string& keyName) const;
    // A command against this display (xdotool, wmctrl, ...); returns its exit status.
    int run(const std::vector<std::string>& argv, std::string* out = nullptr) const;
    Screenshot screenshot(const std::string& window) const;
    // Whether the server still runs, or how it ended, and what it wrote: for failure messages.
    std::string state() const;
    Screenshot screenshot_of_screen() const;

  private:
    Screenshot capture(const std::vector<std::string>& what) const;

    TempDir runtimeDir;
    std::unique_ptr<ChildProcess> server;
    std::unique_ptr<ChildProcess> windowManager;
    std::string displayName;
};
