#pragma once

#include <GL/glew.h>

// A driver string fit for printing: the text itself, or "(none)" when the driver gave none.
const char* printable_gl_string(const GLubyte* text);

// Prints the renderer, the OpenGL and GLSL versions, GLEW's version and the Escape hint.
void print_driver_info();
