#pragma once

// The names by which the desktop knows the program's window and ties it to the program's
// desktop entry (install/quillmoss.desktop.in), for its icon and name in the dock, the window
// switcher and the software centre: the entry's id, "quillmoss", as the Wayland app_id and as
// the X11 instance name, and "Quillmoss" as the X11 class name, which the entry's
// StartupWMClass names. What GLFW can be told differs by its version and platform:
// app/window_identity_<what GLFW names>.cpp.
inline constexpr char desktopEntryId[] = "quillmoss";
inline constexpr char x11ClassName[] = "Quillmoss";

// Hints the window's names for the next window made, beside its other hints.
void hint_window_identity();
