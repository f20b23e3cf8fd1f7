/*
 * Sets standard output to line buffering, which setvbuf allows only before the stream's first use.
 */
#include "app/console_output.h"

#include <cstdio>

void flush_stdout_by_line() {
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
}
