#pragma once

#include <GL/glew.h>
#include <GLFW/glfw3.h>

// GLFW's error callback: writes GLFW's description to standard error as given, as a line of its
// own.
void error_callback(int errorCode, const char* description);

// Escape, pressed or repeating, marks the window to close; every other key event is ignored.
void key_callback(GLFWwindow* window, int key, int scancode, int action, int mods);

// Keeps the viewport covering the whole framebuffer, and asks for a frame at the new size.
void framebuffer_size_callback(GLFWwindow* window, int width, int height);

// Sets the viewport to cover a framebuffer of the given size, and keeps that size. Every change
// of the viewport goes through here.
void set_viewport(int width, int height);

// When the framebuffer is no longer the size that the viewport was last set to, sets the
// viewport to it and asks for a frame; returns whether it did. The framebuffer can change size
// without a size event: a compositor may tell the window its scale only after the first buffer
// was made, or a window moved to another output takes on that output's scale.
bool fit_viewport_to_framebuffer(GLFWwindow* window);

// The window system needs the contents drawn again (exposure, damage, a change of scale):
// asks for a frame.
void window_refresh_callback(GLFWwindow* window);

// Whether a frame is due: one is due at first, and again after each request from the two
// callbacks and the framebuffer check above. Taking it clears it, however many requests came in
// between.
bool take_frame_request();
