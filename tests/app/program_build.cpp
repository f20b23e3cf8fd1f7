#include "tests/app/program_build.h"

#include "tests/app/scene_dir.h"

#include <chrono>
#include <regex>

ProgramBuild native_build(const GlDriver& driver) {
    return {driver.name,
            dataDir,
            dataDir + "/RedLeavesTexture.bmp",
            QUILLMOSS_BINARY,
            {},
            driver.env,
            driver.rendererPattern,
            driver.versionPattern,
            nullptr,
            3,
            "cmake --build",
            nullptr};
}

std::vector<ProgramBuild> native_builds() {
    std::vector<ProgramBuild> builds;
    for (const GlDriver& driver : gl_drivers()) {
        builds.push_back(native_build(driver));
    }
    return builds;
}

ProgramCommand ProgramBuild::command() const {
    ProgramCommand command{runner, env};
    command.argv.push_back(program);
    return command;
}

void start_program(const ProgramBuild& build, ProgramRun::Options options,
                   std::unique_ptr<ProgramRun>& run) {
    options.command = build.command();
    run = std::make_unique<ProgramRun>(options);
    const Limit limit = std::chrono::seconds(options.windowTimeoutSeconds);
    ASSERT_FALSE(run->window().empty())
        << "no window appeared (its limit is said above); stderr: " << run->process().stderr_text();
    ASSERT_TRUE(wait_for_startup_lines(run->process(), limit, build.asLines))
        << limit.ran_out("the start-up lines") << ": " << printed_by(build, run->process());
    const std::string renderer = renderer_line(printed_by(build, run->process()));
    ASSERT_TRUE(std::regex_match(renderer, std::regex(build.rendererPattern)))
        << "not on " << build.name << "'s driver: the Renderer line is \"" << renderer << "\"";
}

std::string printed_by(const ProgramBuild& build, const ChildProcess& program) {
    const std::string out = program.stdout_text();
    return build.asLines ? build.asLines(out) : out;
}
