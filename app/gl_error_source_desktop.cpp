/*
 * Forwards to glGetError, so reading an error also clears it.
 */
#include "app/gl_error_source.h"

GLenum take_gl_error() {
    return glGetError();
}
