#pragma once

// The 64-bit ARM Linux build, as scripts/build-arm64 leaves it, and how it runs here: under
// user-mode qemu with the target's own libraries and Mesa's llvmpipe built for ARM.
#include "tests/app/program_build.h"

#include <string>
#include <vector>

// Its row of the table of program runs; its folder is empty where no ARM build was made.
ProgramBuild arm64_build();
// The spy library built with it (swap_log.c for ARM), for its program alone.
std::string arm64_swap_log_library();
// Environment entries for the program that qemu runs, not for qemu itself: qemu hands the
// entries of QEMU_SET_ENV to the program.
std::string arm64_program_env(const std::vector<std::string>& entries);
