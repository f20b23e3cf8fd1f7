#pragma once

#include <GL/glew.h>

// Takes the next OpenGL error pending for the current context, or GL_NO_ERROR when there is
// none; each error is taken once, as glGetError gives them.
GLenum take_gl_error();
