#include "tests/support/missing_tools.h"

#include "tests/support/child_process.h"

std::optional<std::string> missing_tools(const std::vector<std::string>& commands) {
    std::vector<std::string> argv = {"bash", QUILLMOSS_MISSING_TOOLS};
    argv.insert(argv.end(), commands.begin(), commands.end());
    std::string said;
    if (run_command(argv, &said) == 0) {
        return std::nullopt;
    }
    // One line for each command, made one sentence after another.
    std::string reason;
    for (const char c : said) {
        reason += c == '\n' ? ' ' : c;
    }
    while (!reason.empty() && reason.back() == ' ') {
        reason.pop_back();
    }
    return reason.empty() ? "bash could not run " QUILLMOSS_MISSING_TOOLS : reason;
}
