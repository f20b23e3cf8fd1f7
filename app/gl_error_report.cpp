/*
 * Drains the pending errors through take_gl_error and prints each by the name that its code
 * selects from a fixed table.
 */
#include "app/gl_error_report.h"

#include "app/gl_error_source.h"

#include <cstdio>

namespace {

// Row 0 is the fallback; the rows are not in the order of the codes they name.
const char errorNames[8][36] = {
    "Unknown OpenGL error",
    "GL_INVALID_ENUM",
    "GL_INVALID_VALUE",
    "GL_INVALID_OPERATION",
    "GL_INVALID_FRAMEBUFFER_OPERATION",
    "GL_OUT_OF_MEMORY",
    "GL_STACK_UNDERFLOW",
    "GL_STACK_OVERFLOW",
};

// The numbers are rows of errorNames, so both must change together; an unlisted code falls to row
// 0, which keeps the index in range.
int error_name_row(GLenum errorCode) {
    switch (errorCode) {
    case GL_INVALID_ENUM:
        return 1;
    case GL_INVALID_VALUE:
        return 2;
    case GL_INVALID_OPERATION:
        return 3;
    case GL_INVALID_FRAMEBUFFER_OPERATION:
        return 4;
    case GL_OUT_OF_MEMORY:
        return 5;
    case GL_STACK_UNDERFLOW:
        return 6;
    case GL_STACK_OVERFLOW:
        return 7;
    default:
        return 0;
    }
}

} // namespace

// The name lies in static storage, so it stays valid and is not freed.
const char* gl_error_name(GLenum errorCode) {
    return errorNames[error_name_row(errorCode)];
}

bool report_gl_errors() {
    int numErrors = 0;
    // Each call takes one error, so it is repeated until GL_NO_ERROR.
    for (GLenum error = take_gl_error(); error != GL_NO_ERROR; error = take_gl_error()) {
        ++numErrors;
        std::printf("OpenGL ERROR: %s.\n", gl_error_name(error));
    }
    return numErrors != 0;
}
