#include "app/console_output.h"

#include <cstdio>

// The Windows C runtime takes line buffering to mean full buffering.
void flush_stdout_by_line() {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
}
