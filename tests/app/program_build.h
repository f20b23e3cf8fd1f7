#pragma once

// A build of the program and how it runs on this machine: the native build on one of Mesa's
// drivers, the Debian package's installed command, or a build for another system as its build
// script leaves it for users (a folder with the program and its two data files), run through
// what runs that system's programs here: wine for Windows, user-mode qemu for ARM Linux. Each is a
// row of the one table of program runs, whose behaviours every build must show alike; what differs
// by a build's nature is a column.
#include "tests/support/gl_driver.h"
#include "tests/support/picture_probes.h"
#include "tests/support/program_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

struct ProgramBuild {
    const char* name;
    std::string folder;              // where it shows its own picture; empty when no build was made
    std::string picture;             // that picture's file
    std::string program;             // its path
    std::vector<std::string> runner; // what runs it here, before the program's path
    std::vector<std::string> env;    // what the runner, or the driver, needs
    std::string rendererPattern;     // the Renderer line it must print, as a regular expression
    std::string versionPattern;      // the OpenGL version it must report: the driver's own
    TextAsLines asLines;             // how its text streams read as lines, if not as they are
    long long idleTicksLimit;        // the clock ticks an idle window may take in 3 s
    const char* builtBy;             // the command that makes the build
    const char* killedBy;            // what kills it with SIGKILL at its end, if anything may

    // What starts it: its runner, its path and its environment.
    ProgramCommand command() const;
};

inline std::ostream& operator<<(std::ostream& out, const ProgramBuild& build) {
    return out << build.name;
}

inline std::string program_build_name(const ::testing::TestParamInfo<ProgramBuild>& info) {
    return info.param.name;
}

// The native build on one of Mesa's drivers; on each of them, one row each.
ProgramBuild native_build(const GlDriver& driver);
std::vector<ProgramBuild> native_builds();

// The Windows build in its folder, unpacked from the zip archive or installed by the installer,
// run under wine in the wine prefix, whose OpenGL goes through the X server to Mesa's llvmpipe.
ProgramBuild windows_build(const char* name, const std::string& folder,
                           const std::string& winePrefix);

// Starts the build with the options (its command is the build's), waits
// for its window and its start-up lines (each as long as the options' window timeout), and checks
// that the Renderer line names the build's driver: Mesa falls back to llvmpipe silently when an
// override names a driver it cannot load.
void start_program(const ProgramBuild& build, ProgramRun::Options options,
                   std::unique_ptr<ProgramRun>& run);
// What the program has printed on standard output, as lines ending in LF.
std::string printed_by(const ProgramBuild& build, const ChildProcess& program);

// The behaviours of the table: the program started in a folder on a private X server, its
// picture found, and its clean end.
class ProgramRunTest : public ::testing::TestWithParam<ProgramBuild> {
  protected:
    void SetUp() override;

    const ProgramBuild& build() const { return GetParam(); }
    const std::string& picture() const { return build().picture; }

    // Starts the program in the folder, as start_program does.
    void start(const std::string& workingDir, bool withWindowManager = false);
    // Waits for the square in an 800 by 600 client area of the window.
    void find_square();
    // Waits until the program has drawn and rests: its processor time has stopped growing.
    void wait_until_resting();
    void expect_clean_exit(const std::string& stdoutAfterStartup = "",
                           const std::string& stderrPattern = "");
    std::string printed() const;

    std::unique_ptr<ProgramRun> run;
    std::optional<Screenshot> clientArea;
};
