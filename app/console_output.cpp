#include "app/console_output.h"

#include <cstdio>

void flush_stdout_by_line() {
#ifdef _WIN32
    // The Windows C runtime takes line buffering to mean full buffering.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
#else
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
#endif
}
