#pragma once

#include "tests/support/program_run.h"
#include "tests/support/x_server.h"

#include <string>
#include <vector>

// Milliseconds from the start of a program on the X server to its first buffer swap, or -1 when
// it drew no frame within 30 s; the program is ended then.
double first_frame_ms(const PrivateXServer& xServer, const ProgramCommand& command,
                      const std::string& workingDir);

double median(std::vector<double> values);
