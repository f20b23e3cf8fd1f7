#pragma once

// The README's examples, as a user copies them.
#include "tests/support/temp_dir.h"

#include <string>

// The code block that follows the marker line in the README, its fence with or without a
// language ("```" or "```sh"); empty where there is none.
inline std::string readme_block_after(const std::string& marker) {
    const std::string readme = read_whole_file(std::string(QUILLMOSS_SOURCE_DIR) + "/README.md");
    const std::size_t at = readme.find(marker + "\n```");
    if (at == std::string::npos) {
        return "";
    }
    const std::size_t start = readme.find('\n', at + marker.size() + 1) + 1;
    return readme.substr(start, readme.find("```\n", start) - start);
}
