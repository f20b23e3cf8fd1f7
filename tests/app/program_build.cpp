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

namespace {

// The Windows C runtime writes its text streams in text mode, each line ending in CR LF: the
// lines of a stream with every line's CR taken off, or a note of the first line without one.
std::string lines_without_cr(const std::string& text) {
    std::string lines;
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
        if (end == start || text[end - 1] != '\r') {
            return "a line without its CR: " + text.substr(start, end - start + 1);
        }
        lines += text.substr(start, end - start - 1) + "\n";
    }
    return lines;
}

} // namespace

// wineserver kills a process with SIGKILL when it has not ended half a second after it left the
// server, and its exit status is then lost. The program leaves the server as it ends, and then
// waits only for Mesa's thread of the shader cache on disk, which Mesa runs at the lowest
// priority: on a loaded machine, with writes pending, that took longer. Without the disk cache
// nothing is left to wait for.
ProgramBuild windows_build(const char* name, const std::string& folder,
                           const std::string& winePrefix) {
    return {name,
            folder,
            folder + "/RedLeavesTexture.bmp",
            folder + "/quillmoss.exe",
            {"wine"},
            {"WINEPREFIX=" + winePrefix, "WINEDEBUG=-all", "MESA_SHADER_CACHE_DISABLE=true"},
            gl_driver("Llvmpipe").rendererPattern,
            gl_driver("Llvmpipe").versionPattern,
            lines_without_cr,
            30,
            "scripts/build-windows",
            "wineserver, which kills a process that has not ended half a second after it left "
            "the server"};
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
