/*
 * Ends the program through std::exit, so the call never returns to main.
 */
#include "app/program_end.h"

#include <cstdlib>

int end_program(int status) {
    std::exit(status);
}
