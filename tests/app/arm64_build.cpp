/*
 * Describes the ARM build to the tests, deriving its paths from one folder set at compile time,
 * and packs environment entries for the emulated program.
 */
#include "tests/app/arm64_build.h"

namespace {

const std::string arm64Build = QUILLMOSS_ARM64_BUILD;

} // namespace

ProgramBuild arm64_build() {
    // Stays empty without a build, which DesktopTest checks before it skips.
    const std::string folder = arm64Build.empty() ? "" : arm64Build + "/Quillmoss";
    return {"Arm64",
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
            nullptr};
}

std::string arm64_swap_log_library() {
    return arm64Build + "/quillmoss/tests/libswap_log.so";
}

std::string arm64_program_env(const std::vector<std::string>& entries) {
    std::string joined;
    for (const std::string& entry : entries) {
        // Commas go only between entries: "A=1" and "B=2" give "QEMU_SET_ENV=A=1,B=2".
        joined += (joined.empty() ? "" : ",") + entry;
    }
    return "QEMU_SET_ENV=" + joined;
}
