#include "app/gl_error_source.h"

#include <emscripten.h>

// In a page, an error has two places. Emscripten's GL layer records the first error of a call
// that it refuses before the call reaches the browser, such as a uniform asked of program 0,
// which the desktop's driver refuses alike. The browser's WebGL context keeps the errors of the
// calls it was given, and some browsers raise one where others and the desktop raise none (a
// uniform set at no location with no program in use). Emscripten's glGetError gives the
// context's error first and drops its own record with it, so that the program's own error
// would go unreported. Here the recorded one comes first, then the context's, each once.
// The body is JavaScript.
// clang-format off
EM_JS(GLenum, take_recorded_or_context_error, (), {
    if (GL.lastError) {
        const recorded = GL.lastError;
        GL.lastError = 0;
        return recorded;
    }
    return GLctx.getError();
});
// clang-format on

GLenum take_gl_error() {
    return take_recorded_or_context_error();
}
