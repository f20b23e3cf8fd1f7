#pragma once

#include <GLFW/glfw3.h>

// Sleeps until at least one event is pending for the window, then handles the pending events:
// the callbacks run inside. An idle window costs no processor time while it sleeps.
void wait_for_events(GLFWwindow* window);

// Ends the current wait, for a callback that asks for a frame from outside it. Where callbacks
// run only inside the wait, as on the desktop, the wait returns after them anyway.
void wake_event_wait();

// Whether the window's scale is one that the window system told it, so that a frame drawn at
// the framebuffer's size suits the scale that it shows the window at. A Wayland window learns
// its output's scale when it enters the output, once its first frame is shown, unless the
// compositor told it the scale it prefers while it was made; until then GLFW gives it 1. A
// page's canvas has its scale from the start.
bool window_scale_told(GLFWwindow* window);

// In a web page the wait also answers the page, which speaks to the program through two
// properties of the program's module object (the object that web/page.js hands to
// createQuillmoss), named alike in app/event_wait_web.cpp and web/page.js:
// - "quillmossCloseRequested": the page sets it to true to ask the program to end, as a
//   window's close control would. The wait looks at it before it sleeps and when
//   "quillmossWake" ends it, and then sets the window's should-close flag: the program ends as
//   after the close control, with status 0.
// - "quillmossWake": while the program sleeps in its wait, a function that ends the wait; null
//   or absent otherwise. The page calls it, if present, after setting the close request; the
//   program calls it itself for a frame that a callback asks for.
// Nothing else passes between the two: the page learns of the program's end from emscripten's
// own onExit, with the exit status, or onAbort.
