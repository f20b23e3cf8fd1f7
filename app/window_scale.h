#pragma once

// Asks, before the window is made, for the window size that the desktop's scale calls for, so
// that 800 by 600 covers as much of a scaled display everywhere. A Wayland compositor scales a
// window itself, and asks nothing of the program. On Windows a program aware of each monitor's
// scale, as GLFW and the manifest make it, is given its window's size in the monitor's pixels:
// there the window asks to be scaled by its monitor's scale.
void hint_window_scale();
