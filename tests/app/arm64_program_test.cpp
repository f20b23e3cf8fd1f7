// The 64-bit ARM Linux build in the table of program runs.
#include "tests/app/arm64_build.h"

INSTANTIATE_TEST_SUITE_P(Qemu, ProgramRunTest, ::testing::Values(arm64_build()),
                         program_build_name);
