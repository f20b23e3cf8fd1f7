#pragma once

// The README's examples, as a user copies them, and what the program shows with them.
#include "tests/app/program_build.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

// Runs the native program on llvmpipe in the folder, with the environment given, and expects
// the probe to find no mismatch once the square is drawn, and Escape to end it cleanly.
inline void
expect_example_shows(const std::string& folder, const std::vector<std::string>& env,
                     const std::function<std::optional<std::string>(const Screenshot&)>& probe) {
    using namespace std::chrono_literals;
    ProgramRun::Options options;
    options.workingDir = folder;
    options.setEnv = env;
    std::unique_ptr<ProgramRun> run;
    ASSERT_NO_FATAL_FAILURE(start_program(native_build(gl_driver("Llvmpipe")), options, run));
    const Screenshot shot = run->screenshot_when(square_drawn, 5s);
    if (const auto mismatch = probe(shot)) {
        ADD_FAILURE() << *mismatch;
    }
    ASSERT_TRUE(run->close_with_escape(10s));
    expect_clean_exit(run->process(), 0s);
}
