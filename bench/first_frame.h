#pragma once

#include "tests/support/x_server.h"

#include <string>
#include <vector>

// Milliseconds from the start of a program on the X server to its first buffer swap, or -1 when
// it drew no frame within 30 s; the program is ended then. `env` is added to its environment.
double first_frame_ms(const PrivateXServer& xServer, const std::string& program,
                      const std::string& workingDir, const std::vector<std::string>& env = {});

double median(std::vector<double> values);
