#pragma once

#include <GL/glew.h>

// The name of an OpenGL error code, as printed in the error report; codes without a name of
// their own get "Unknown OpenGL error".
const char* gl_error_name(GLenum errorCode);

// Prints one "OpenGL ERROR: <name>." line on standard output for every error pending in the
// current context, draining them all. Returns whether any was pending.
bool report_gl_errors();
