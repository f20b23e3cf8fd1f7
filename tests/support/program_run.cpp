#include "tests/support/program_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>

ProgramRun::ProgramRun(const Options& options)
    : xServer(std::make_unique<PrivateXServer>(options.withWindowManager)) {
    ChildProcess::Options childOptions;
    childOptions.workingDir = options.workingDir;
    childOptions.setEnv = options.setEnv;
    xServer->direct_client(childOptions);
    program = launch(options.command, childOptions);
    windowId = xServer->wait_for_window("^Quillmoss$", options.windowTimeoutSeconds);
    if (windowId.empty()) {
        std::fprintf(stderr, "no window appeared: %s\n", xServer->state().c_str());
    }
}

std::unique_ptr<ChildProcess> launch(const ProgramCommand& command, ChildProcess::Options options) {
    options.setEnv.insert(options.setEnv.end(), command.env.begin(), command.env.end());
    return std::make_unique<ChildProcess>(command.argv, options);
}

bool ProgramRun::close_with_escape(std::chrono::milliseconds timeout) {
    return xServer->press_key(windowId, "Escape") && program->wait_for_exit(timeout);
}

bool wait_for_startup_lines(const ChildProcess& program, std::chrono::milliseconds timeout,
                            TextAsLines asLines) {
    static const std::regex lines(startupLinesPattern);
    return wait_until(
        [&] {
            const std::string out = program.stdout_text();
            return std::regex_search(asLines ? asLines(out) : out, lines,
                                     std::regex_constants::match_continuous);
        },
        timeout);
}

void expect_clean_exit(ChildProcess& program, std::chrono::milliseconds timeout,
                       const std::string& stdoutAfterStartup, const std::string& stderrPattern,
                       TextAsLines asLines) {
    ASSERT_TRUE(program.wait_for_exit(timeout)) << "the program did not end";
    EXPECT_EQ(program.term_signal(), 0) << "ended by a signal";
    EXPECT_EQ(program.exit_status(), 0);
    const std::string out = asLines ? asLines(program.stdout_text()) : program.stdout_text();
    const std::string err = asLines ? asLines(program.stderr_text()) : program.stderr_text();
    EXPECT_TRUE(std::regex_match(out, std::regex(startupLinesPattern + stdoutAfterStartup))) << out;
    EXPECT_TRUE(std::regex_match(err, std::regex(stderrPattern))) << err;
}
