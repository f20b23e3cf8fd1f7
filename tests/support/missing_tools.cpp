#include "tests/support/missing_tools.h"

#include "tests/support/child_process.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace {

// Whether the command is a program in a folder of PATH, as the shell would find it.
bool on_path(const std::string& command) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (access(((folder.empty() ? "." : folder) + "/" + command).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<std::string> missing_tools(const std::vector<std::string>& commands) {
    // Asked before every test of some programs: the script that words the reason runs only
    // where one is missing.
    if (std::all_of(commands.begin(), commands.end(), on_path)) {
        return std::nullopt;
    }
    std::vector<std::string> argv = {"bash", QUILLMOSS_MISSING_TOOLS};
    argv.insert(argv.end(), commands.begin(), commands.end());
    std::string said;
    if (run_command(argv, &said) == 0) {
        return std::nullopt;
    }
    // One line for each command, made one sentence after another.
    std::replace(said.begin(), said.end(), '\n', ' ');
    while (!said.empty() && said.back() == ' ') {
        said.pop_back();
    }
    return said.empty() ? "bash could not run " QUILLMOSS_MISSING_TOOLS : said;
}
