#include "app/program_end.h"

#include <emscripten.h>

#include <cstdint>
#include <cstdlib>

namespace {

void exit_with(void* status) {
    std::exit(static_cast<int>(reinterpret_cast<std::intptr_t>(status)));
}

} // namespace

// exit() ends a page's program by throwing, to unwind its stack. Thrown inside the wait's
// resumption, which the browser runs as a promise's continuation, that is an unhandled
// rejection in the page's console. So main returns, and the program exits from a call of its
// own on the page's event loop, where emscripten takes the throw as the end it is.
int end_program(int status) {
    emscripten_async_call(exit_with, reinterpret_cast<void*>(static_cast<std::intptr_t>(status)),
                          0);
    return status;
}
