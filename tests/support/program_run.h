#pragma once

#include "tests/support/wait.h"
#include "tests/support/x_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// A regular expression for the six lines the program prints at start.
inline const std::string startupLinesPattern = "Renderer: [^\n]+\n"
                                               "OpenGL version supported [^\n]+\n"
                                               "Supported GLSL version is [^\n]+\\.\n"
                                               "Using GLEW version [0-9.]+\\.\n"
                                               "------------------------------\n"
                                               "Press ESCAPE to exit\\.\n";

// How a platform's text streams read as lines of text ending in LF; null where they already do.
using TextAsLines = std::string (*)(const std::string&);

// Waits until the program's standard output begins with the start-up lines; whether it did.
bool wait_for_startup_lines(const ChildProcess& program, const Limit& limit,
                            TextAsLines asLines = nullptr);

// Whether the program ends within the limit, and, where it does not, a message that says so.
::testing::AssertionResult ends_within(ChildProcess& program, const Limit& limit);
// How a program that has ended ended, for a message: "with status 0", or "by signal 9
// (Killed)".
std::string how_it_ended(const ChildProcess& program);

// Expects the program to end by itself within the limit, with status 0 and no signal, having
// printed the start-up lines and then what `stdoutAfterStartup` matches on standard output, and
// what `stderrPattern` matches (nothing, by default) on standard error.
void expect_clean_exit(ChildProcess& program, const Limit& limit,
                       const std::string& stdoutAfterStartup = "",
                       const std::string& stderrPattern = "", TextAsLines asLines = nullptr);

// What starts the program under test: the command (a runner, if any, then the program) and the
// environment it needs there (the runner's, the driver's).
struct ProgramCommand {
    std::vector<std::string> argv;
    std::vector<std::string> env;
};

// The one way the lab starts the program under test, wherever it runs (a private X server, a
// desktop session, no display at all): the command, its environment added to the options'.
std::unique_ptr<ChildProcess> launch(const ProgramCommand& command, ChildProcess::Options options);

// A program started on a private X server of its own, with its window found.
class ProgramRun {
  public:
    struct Options {
        ProgramCommand command;
        std::string workingDir;
        std::vector<std::string> setEnv;
        bool withWindowManager = false;
        int windowTimeoutSeconds = 20;
    };

    explicit ProgramRun(const Options& options);

    PrivateXServer& x_server() { return *xServer; }
    ChildProcess& process() { return *program; }
    // The window's id; empty when no window appeared.
    const std::string& window() const { return windowId; }

    // Takes screenshots until one satisfies the predicate or the limit has passed, an interval
    // apart, so that the captures leave the processor to the program that draws; returns the
    // last. A limit that ran out is said on standard error, before the failure that follows.
    template <typename Predicate>
    Screenshot screenshot_when(Predicate ready, const Limit& limit,
                               std::chrono::milliseconds interval = std::chrono::milliseconds(50)) {
        Screenshot shot;
        if (!wait_until(
                [&] {
                    shot = xServer->screenshot(windowId);
                    return ready(shot);
                },
                limit, interval)) {
            std::fprintf(
                stderr, "%s\n",
                limit.ran_out("a screenshot of the window that the test looks for").c_str());
        }
        return shot;
    }

    // Presses Escape in the window and waits for the program to end; whether it did, or why not.
    ::testing::AssertionResult close_with_escape(const Limit& limit);

  private:
    std::unique_ptr<PrivateXServer> xServer;
    std::unique_ptr<ChildProcess> program;
    std::string windowId;
};
