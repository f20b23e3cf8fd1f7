#pragma once

#include <GL/glew.h>
#include <GLFW/glfw3.h>

// GLFW's error callback: writes GLFW's description to standard error exactly as given.
void error_callback(int errorCode, const char* description);

// Escape, pressed or repeating, marks the window to close; every other key event is ignored.
void key_callback(GLFWwindow* window, int key, int scancode, int action, int mods);

// Keeps the viewport covering the whole framebuffer.
void framebuffer_size_callback(GLFWwindow* window, int width, int height);
