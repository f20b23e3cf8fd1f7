#pragma once

#include <GLFW/glfw3.h>

// Sleeps until at least one event is pending for the window, then handles the pending events:
// the callbacks run inside. An idle window costs no processor time while it sleeps.
void wait_for_events(GLFWwindow* window);

// Ends the current wait, for a callback that asks for a frame from outside it. Where callbacks
// run only inside the wait, as on the desktop, the wait returns after them anyway.
void wake_event_wait();
