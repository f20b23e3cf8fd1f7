#pragma once

#include <GL/glew.h>
#include <GLFW/glfw3.h>

// GLFW's error callback: writes GLFW's description to standard error exactly as given.
void error_callback(int errorCode, const char* description);

// Escape, pressed or repeating, marks the window to close; every other key event is ignored.
void key_callback(GLFWwindow* window, int key, int scancode, int action, int mods);

// Keeps the viewport covering the whole framebuffer, and asks for a frame at the new size.
void framebuffer_size_callback(GLFWwindow* window, int width, int height);

// The window system needs the contents drawn again (exposure, damage, a change of scale):
// asks for a frame.
void window_refresh_callback(GLFWwindow* window);

// Whether a frame is due: one is due at first, and again after each request from the two
// callbacks above. Taking it clears it, however many requests came in between.
bool take_frame_request();
