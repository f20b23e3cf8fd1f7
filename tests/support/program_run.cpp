#include "tests/support/program_run.h"

ProgramRun::ProgramRun(const Options& options)
    : xServer(std::make_unique<PrivateXServer>(options.withWindowManager)) {
    ChildProcess::Options childOptions;
    childOptions.workingDir = options.workingDir;
    childOptions.setEnv = options.setEnv;
    xServer->direct_client(childOptions);
    if (options.countFrames) {
        const std::vector<std::string> logEnv = swaps.env();
        childOptions.setEnv.insert(childOptions.setEnv.end(), logEnv.begin(), logEnv.end());
    }
    program = std::make_unique<ChildProcess>(options.argv, childOptions);
    windowId = xServer->wait_for_window("^Quillmoss$", options.windowTimeoutSeconds);
}

bool ProgramRun::close_with_escape(std::chrono::milliseconds timeout) {
    return xServer->press_key(windowId, "Escape") && program->wait_for_exit(timeout);
}
