// The program with its own data on contexts of OpenGL versions from 1.4 up, made by Mesa's
// version overrides on each of Mesa's drivers: from 3.0 on it draws the picture, and below it
// refuses to start with a line that says what the driver offers. Each driver's own version is a
// row of the table of program runs.
#include "tests/app/driver_row.h"
#include "tests/app/readme_example.h"
#include "tests/app/scene_dir.h"
#include "tests/support/picture_probes.h"
#include "tests/support/program_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace std::chrono_literals;

struct ContextCase {
    const char* name;
    std::vector<std::string> overrides; // Mesa's version overrides
    const char* versionPattern;         // the OpenGL version reported
    bool drawsThePicture;
};

std::ostream& operator<<(std::ostream& out, const ContextCase& c) {
    return out << c.name;
}

const ContextCase contextCases[] = {
    {"OpenGl30",
     {"MESA_GL_VERSION_OVERRIDE=3.0", "MESA_GLSL_VERSION_OVERRIDE=130"},
     "3\\.0 .*",
     true},
    {"OpenGl31",
     {"MESA_GL_VERSION_OVERRIDE=3.1", "MESA_GLSL_VERSION_OVERRIDE=140"},
     "3\\.1 .*",
     true},
    {"OpenGl32Compatibility",
     {"MESA_GL_VERSION_OVERRIDE=3.2COMPAT", "MESA_GLSL_VERSION_OVERRIDE=150"},
     "3\\.2 \\(Compatibility Profile\\).*",
     true},
    {"OpenGl33Compatibility",
     {"MESA_GL_VERSION_OVERRIDE=3.3COMPAT", "MESA_GLSL_VERSION_OVERRIDE=330"},
     "3\\.3 \\(Compatibility Profile\\).*",
     true},
    // What a Raspberry Pi 3, or a Pi 4 on an older Mesa, offers.
    {"OpenGl21AsAPi3Offers",
     {"MESA_GL_VERSION_OVERRIDE=2.1", "MESA_GLSL_VERSION_OVERRIDE=120"},
     "2\\.1 .*",
     false},
    {"OpenGl14", {"MESA_GL_VERSION_OVERRIDE=1.4"}, "1\\.4 .*", false},
};

// Runs the native program on the driver in its data folder with the given environment, expects
// it to print the start-up lines and then refuse the context with the line that `refusal` makes
// of the reported version, and returns what it printed on standard output.
template <typename Refusal>
std::string expect_refusal(const GlDriver& driver, const std::vector<std::string>& setEnv,
                           Refusal refusal) {
    PrivateXServer xServer;
    ChildProcess::Options options;
    options.workingDir = dataDir;
    options.setEnv = setEnv;
    xServer.direct_client(options);
    const std::unique_ptr<ChildProcess> program = launch(native_build(driver).command(), options);
    EXPECT_TRUE(ends_within(*program, 10s));
    EXPECT_EQ(program->term_signal(), 0) << "ended " << how_it_ended(*program);
    EXPECT_EQ(program->exit_status(), 255);
    const std::string version = version_line(program->stdout_text());
    EXPECT_TRUE(std::regex_match(program->stdout_text(), std::regex(startupLinesPattern)))
        << program->stdout_text();
    EXPECT_EQ(program->stderr_text(), refusal(version));
    return program->stdout_text();
}

class OpenGlContextTest : public DriverRowTest<std::tuple<GlDriver, ContextCase>> {};

TEST_P(OpenGlContextTest, DrawsThePictureFromOpenGl30OnAndRefusesBelow) {
    const ContextCase& c = std::get<1>(GetParam());
    const std::regex version(c.versionPattern);
    if (c.drawsThePicture) {
        ProgramRun::Options options;
        options.workingDir = dataDir;
        options.setEnv = c.overrides;
        ASSERT_NO_FATAL_FAILURE(start(options));
        const Screenshot shot = run->screenshot_when(square_drawn, 5s);
        if (auto mismatch =
                probe_picture(shot, load_picture(dataDir + "/RedLeavesTexture.bmp"), 1.5, 6)) {
            ADD_FAILURE() << *mismatch;
        }
        ASSERT_TRUE(run->close_with_escape(10s));
        expect_clean_exit(run->process(), 0s);
        EXPECT_TRUE(std::regex_match(version_line(run->process().stdout_text()), version))
            << "the override did not take: " << run->process().stdout_text();
        return;
    }
    const std::string printed =
        expect_refusal(driver(), c.overrides, [](const std::string& offered) {
            return "OpenGL 3.0 or later is required, but the driver offers " + offered + ".\n";
        });
    EXPECT_TRUE(std::regex_match(renderer_line(printed), std::regex(driver().rendererPattern)))
        << "not on " << driver().name << ": " << printed;
    EXPECT_TRUE(std::regex_match(version_line(printed), version)) << printed;
}

INSTANTIATE_TEST_SUITE_P(Versions, OpenGlContextTest,
                         ::testing::Combine(::testing::ValuesIn(drivers_at_their_own_version()),
                                            ::testing::ValuesIn(contextCases)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    std::get<1>(info.param).name;
                         });

// A driver whose loader lacks one function at a time, whatever version it claims: refused by the
// function's name from 3.0 on, and by its version below.
struct HiddenFunctionCase {
    const char* function;
    std::vector<std::string> overrides;
    const char* offers; // what the refusal says the driver offers; null for its version
};

std::ostream& operator<<(std::ostream& out, const HiddenFunctionCase& c) {
    return out << c.function;
}

const HiddenFunctionCase hiddenFunctionCases[] = {
    {"glGenVertexArrays", {}, "no glGenVertexArrays"},
    {"glGenerateMipmap", {}, "no glGenerateMipmap"},
    {"glGetProgramInfoLog", {}, "no glGetProgramInfoLog"},
    {"glGenBuffers", {}, "no glGenBuffers"},
    {"glGenVertexArrays",
     {"MESA_GL_VERSION_OVERRIDE=2.1", "MESA_GLSL_VERSION_OVERRIDE=120"},
     nullptr},
};

class HiddenFunctionTest : public ::testing::TestWithParam<HiddenFunctionCase> {};

TEST_P(HiddenFunctionTest, RefusesTheContextByWhatItLacks) {
    const HiddenFunctionCase& c = GetParam();
    std::vector<std::string> setEnv = c.overrides;
    setEnv.push_back("LD_PRELOAD=" QUILLMOSS_HIDE_GL_FUNCTION_LIBRARY);
    setEnv.push_back(std::string("QUILLMOSS_HIDE_GL_FUNCTION=") + c.function);
    expect_refusal(gl_driver("Llvmpipe"), setEnv, [&c](const std::string& version) {
        return "OpenGL 3.0 or later is required, but the driver offers " +
               (c.offers != nullptr ? std::string(c.offers) : version) + ".\n";
    });
}

INSTANTIATE_TEST_SUITE_P(Loaders, HiddenFunctionTest, ::testing::ValuesIn(hiddenFunctionCases),
                         [](const auto& info) {
                             return std::string(info.param.function) +
                                    (info.param.overrides.empty() ? "" : "OnOpenGl21");
                         });

// The README's example shader files, each run on the oldest context the program accepts, and
// what each must show: the first paints the square orange, the second tints the picture.
std::optional<std::string> orange_square(const Screenshot& shot) {
    return probe_uniform_square(shot, {255, 128, 0}, 1);
}

// The default picture with red kept, green at 80% and blue at half, as the tint example has it.
std::optional<std::string> tinted_picture(const Screenshot& shot) {
    Picture picture = load_picture(dataDir + "/RedLeavesTexture.bmp");
    const double factors[3] = {1.0, 0.8, 0.5};
    for (std::size_t i = 0; i < picture.rgb.size(); ++i) {
        picture.rgb[i] = static_cast<std::uint8_t>(std::lround(picture.rgb[i] * factors[i % 3]));
    }
    return probe_picture(shot, picture, 1.5, 6);
}

struct ReadmeExample {
    const char* name;
    const char* marker; // the line before the example's block
    std::optional<std::string> (*probe)(const Screenshot&);
};

std::ostream& operator<<(std::ostream& out, const ReadmeExample& example) {
    return out << example.name;
}

const ReadmeExample readmeExamples[] = {
    {"Orange", "<!-- shader example -->", orange_square},
    {"Tint", "<!-- tint example -->", tinted_picture},
};

class ReadmeExampleTest : public ::testing::TestWithParam<ReadmeExample> {};

TEST_P(ReadmeExampleTest, ShowsWhatTheReadmeSaysOnOpenGl30) {
    const std::string shaders = readme_block_after(GetParam().marker);
    ASSERT_NE(shaders.find("#beginglsl"), std::string::npos) << "no example in the README";
    const SceneDir dir(default_picture_file(), shaders);
    expect_example_shows(dir.path(), contextCases[0].overrides, GetParam().probe);
}

INSTANTIATE_TEST_SUITE_P(Readme, ReadmeExampleTest, ::testing::ValuesIn(readmeExamples),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
