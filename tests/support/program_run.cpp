/*
 * Starts the program under test on a private X server and judges how it runs and ends. The
 * constructor brings up the server, points the child's options at it, launches the program and
 * then waits for its window, in that order. The waits take a Limit, and one that runs out is
 * reported as a message or a false result.
 */
#include "tests/support/program_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <regex>

ProgramRun::ProgramRun(const Options& options)
    : xServer(std::make_unique<PrivateXServer>(options.withWindowManager)) {
    ChildProcess::Options childOptions;
    childOptions.workingDir = options.workingDir;
    childOptions.setEnv = options.setEnv;
    // Comes after setEnv is assigned, as that assignment would discard entries added earlier, and
    // before launch, which hands the options to the child.
    xServer->direct_client(childOptions);
    program = launch(options.command, childOptions);
    const Limit limit = std::chrono::seconds(options.windowTimeoutSeconds);
    windowId = xServer->wait_for_window("^Quillmoss$", limit);
    // A missing window does not throw here: windowId stays empty, so a test has to check window()
    // itself.
    if (windowId.empty()) {
        std::fprintf(stderr, "%s: %s\n", limit.ran_out("a window titled Quillmoss").c_str(),
                     xServer->state().c_str());
    }
}

// Takes the options by value, so appending the command's environment leaves the caller's own list
// unchanged.
std::unique_ptr<ChildProcess> launch(const ProgramCommand& command, ChildProcess::Options options) {
    options.setEnv.insert(options.setEnv.end(), command.env.begin(), command.env.end());
    return std::make_unique<ChildProcess>(command.argv, options);
}

::testing::AssertionResult ProgramRun::close_with_escape(const Limit& limit) {
    if (!xServer->press_key(windowId, "Escape")) {
        return ::testing::AssertionFailure() << "Escape could not be typed into the window";
    }
    return ends_within(*program, limit);
}

::testing::AssertionResult ends_within(ChildProcess& program, const Limit& limit) {
    if (program.wait_for_exit(limit)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << limit.ran_out("the program to end");
}

std::string how_it_ended(const ChildProcess& program) {
    // The signal comes first, with 0 meaning none; only then is the exit status reported.
    if (program.term_signal() != 0) {
        return "by signal " + std::to_string(program.term_signal()) + " (" +
               strsignal(program.term_signal()) + ")";
    }
    return "with status " + std::to_string(program.exit_status());
}

bool wait_for_startup_lines(const ChildProcess& program, const Limit& limit, TextAsLines asLines) {
    static const std::regex lines(startupLinesPattern);
    // Each poll searches the whole output so far. match_continuous ties the match to its first
    // character, while further output may follow the lines.
    return wait_until(
        [&] {
            const std::string out = program.stdout_text();
            return std::regex_search(asLines ? asLines(out) : out, lines,
                                     std::regex_constants::match_continuous);
        },
        limit);
}

void expect_clean_exit(ChildProcess& program, const Limit& limit,
                       const std::string& stdoutAfterStartup, const std::string& stderrPattern,
                       TextAsLines asLines) {
    // A failed ASSERT_TRUE returns from this function, so the checks below run only on a program
    // that has ended.
    ASSERT_TRUE(ends_within(program, limit));
    EXPECT_EQ(program.term_signal(), 0) << "ended " << how_it_ended(program);
    EXPECT_EQ(program.exit_status(), 0) << "ended " << how_it_ended(program);
    const std::string out = asLines ? asLines(program.stdout_text()) : program.stdout_text();
    const std::string err = asLines ? asLines(program.stderr_text()) : program.stderr_text();
    // regex_match must consume the whole text, so output beyond the two patterns fails, and an
    // empty stderrPattern accepts only an empty standard error.
    EXPECT_TRUE(std::regex_match(out, std::regex(startupLinesPattern + stdoutAfterStartup))) << out;
    EXPECT_TRUE(std::regex_match(err, std::regex(stderrPattern))) << err;
}
