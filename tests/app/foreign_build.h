#pragma once

// A build of the program for another system, as its build script leaves it for users (a folder
// with the program and its two data files), run on this machine through what runs that
// system's programs here: wine for Windows, user-mode qemu for ARM Linux.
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

struct ForeignBuild {
    const char* name;
    std::string folder;              // empty when no build was made
    std::string program;             // its file name in the folder
    std::vector<std::string> runner; // what runs it here, before the program's path
    std::vector<std::string> env;
    TextAsLines asLines;     // how its text streams read as lines, if not as they are
    double idleSecondsLimit; // the processor time an idle window may take in 3 s
    const char* builtBy;     // the command that makes the build
};

inline std::ostream& operator<<(std::ostream& out, const ForeignBuild& build) {
    return out << build.name;
}

// What the tests of every foreign build share: starting the program in a folder on a private X
// server, finding its picture, and its clean end.
class ForeignProgramTest : public ::testing::TestWithParam<ForeignBuild> {
  protected:
    void SetUp() override {
        if (build().folder.empty() || !std::filesystem::exists(program())) {
            GTEST_SKIP() << "no " << build().name << " build to test; " << build().builtBy
                         << " makes one";
        }
    }

    const ForeignBuild& build() const { return GetParam(); }
    std::string program() const { return build().folder + "/" + build().program; }
    std::string picture() const { return build().folder + "/RedLeavesTexture.bmp"; }

    // Starts the program in the folder and waits for its window.
    void start(const std::string& workingDir, bool withWindowManager = false) {
        ProgramRun::Options options;
        options.argv = build().runner;
        options.argv.push_back(program());
        options.workingDir = workingDir;
        options.setEnv = build().env;
        options.withWindowManager = withWindowManager;
        options.windowTimeoutSeconds = 60;
        run = std::make_unique<ProgramRun>(options);
        ASSERT_FALSE(run->window().empty())
            << "no window appeared; stderr: " << run->process().stderr_text();
    }

    // Waits for the square in an 800 by 600 client area of the window.
    void find_square() {
        const Screenshot shot = run->screenshot_when(
            [](const Screenshot& s) { return find_client_area(s, 800, 600).has_value(); },
            std::chrono::seconds(30));
        clientArea = find_client_area(shot, 800, 600);
        ASSERT_TRUE(clientArea.has_value()) << "no 800 by 600 client area with the square";
    }

    void expect_clean_exit(const std::string& stdoutAfterStartup = "",
                           const std::string& stderrPattern = "") {
        ::expect_clean_exit(run->process(), std::chrono::seconds(20), stdoutAfterStartup,
                            stderrPattern, build().asLines);
    }

    std::unique_ptr<ProgramRun> run;
    std::optional<Screenshot> clientArea;
};
