#pragma once

#include "tests/support/child_process.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_server.h"

#include <memory>
#include <optional>
#include <string>

// A Wayland compositor of a test's own: weston with its desktop shell, running as a client of a
// private Xvfb through its X11 back end. Weston's output is a window on that X server, so keys
// typed there reach the focused Wayland client, and a capture of the X server's screen shows
// what weston composited.
class WaylandSession {
  public:
    // Why no session can be had on this machine (no weston, no Wayland build of GLFW), if so.
    static std::optional<std::string> unavailable();

    WaylandSession();

    // Points a program at this compositor, with no X server to fall back on, and with the
    // Wayland build of GLFW where the installed one speaks only X11.
    void direct_client(ChildProcess::Options& options) const;
    // A real key press and release, typed into weston's output window.
    bool press_key(const std::string& keyName) const;
    // The whole composited screen.
    Screenshot screenshot() const;
    // Ends the compositor, as when the desktop session goes away.
    void stop();
    // What weston wrote, for failure messages.
    std::string log() const { return weston->stderr_text(); }

  private:
    PrivateXServer xServer;
    TempDir runtimeDir; // private to its owner, as Wayland requires
    std::unique_ptr<ChildProcess> weston;
    std::string outputWindow;
};
