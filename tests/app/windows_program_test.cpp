// The Windows build, unpacked from the zip archive of scripts/build-windows, under wine, whose
// OpenGL goes through the X server to Mesa's llvmpipe.
#include "tests/app/program_build.h"

#include <string>

namespace {

// The Windows C runtime writes its text streams in text mode, each line ending in CR LF: the
// lines of a stream with every line's CR taken off, or a note of the first line without one.
std::string lines_without_cr(const std::string& text) {
    std::string lines;
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
        if (end == start || text[end - 1] != '\r') {
            return "a line without its CR: " + text.substr(start, end - start + 1);
        }
        lines += text.substr(start, end - start - 1) + "\n";
    }
    return lines;
}

const std::string windowsBuild = QUILLMOSS_WINDOWS_BUILD;
const std::string unpacked = windowsBuild.empty() ? "" : QUILLMOSS_WINDOWS_UNPACKED;

const ProgramBuild windows{
    "Windows",
    unpacked,
    unpacked + "/RedLeavesTexture.bmp",
    unpacked + "/quillmoss.exe",
    {"wine"},
    {"WINEPREFIX=" + windowsBuild + "/wineprefix", "WINEDEBUG=-all"},
    gl_driver("Llvmpipe").rendererPattern,
    gl_driver("Llvmpipe").versionPattern,
    lines_without_cr,
    30,
    "scripts/build-windows",
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Wine, ProgramRunTest, ::testing::Values(windows), program_build_name);
