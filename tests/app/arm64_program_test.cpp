// The 64-bit ARM Linux build, as scripts/build-arm64 leaves it, under user-mode qemu with the
// target's own libraries and Mesa's llvmpipe built for ARM.
#include "tests/app/program_build.h"

#include <string>

namespace {

const std::string arm64Build = QUILLMOSS_ARM64_BUILD;
const std::string folder = arm64Build.empty() ? "" : arm64Build + "/Quillmoss";

const ProgramBuild arm64{
    "Arm64",
    folder,
    folder + "/RedLeavesTexture.bmp",
    folder + "/quillmoss",
    {std::string(QUILLMOSS_SOURCE_DIR) + "/scripts/lib/run-arm64"},
    {},
    gl_driver("Llvmpipe").rendererPattern,
    gl_driver("Llvmpipe").versionPattern,
    nullptr,
    3,
    "scripts/build-arm64",
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Qemu, ProgramRunTest, ::testing::Values(arm64), program_build_name);
