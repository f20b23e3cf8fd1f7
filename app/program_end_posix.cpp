/*
 * Hands the status back unchanged for main to return.
 */
#include "app/program_end.h"

int end_program(int status) {
    return status;
}
