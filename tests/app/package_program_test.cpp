// The Debian package that scripts/build-deb leaves, unpacked into a folder of its own rather than
// installed. Its installed command, the launcher, is a row of the table of program runs, started
// in an empty folder, where it shows the installed defaults; what only the package has is tested
// here: the menu's way of starting it, as its desktop entry says.
#include "tests/app/program_build.h"
#include "tests/support/child_process.h"
#include "tests/support/picture_probes.h"
#include "tests/support/program_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace std::chrono_literals;

const std::string debBuild = QUILLMOSS_DEB_BUILD;

// The binary package in the build folder; empty when there is none.
std::string package_file() {
    if (debBuild.empty() || !std::filesystem::is_directory(debBuild)) {
        return "";
    }
    for (const auto& entry : std::filesystem::directory_iterator(debBuild)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("quillmoss_", 0) == 0 && entry.path().extension() == ".deb") {
            return entry.path().string();
        }
    }
    return "";
}

// The package's files, unpacked before the tests run when there is a package.
const TempDir unpacked;

std::string in_package(const std::string& path) {
    return unpacked.path() + path;
}

class UnpackedPackage : public ::testing::Environment {
  public:
    void SetUp() override {
        const std::string deb = package_file();
        if (!deb.empty()) {
            ASSERT_EQ(run_command({"dpkg-deb", "-x", deb, unpacked.path()}), 0) << deb;
        }
    }
};

::testing::Environment* const unpacking = ::testing::AddGlobalTestEnvironment(new UnpackedPackage);

// A folder that holds neither data file, where the launcher runs the program in the installed
// defaults.
const TempDir emptyFolder;

const ProgramBuild package{
    "Package",
    emptyFolder.path(),
    in_package("/usr/share/quillmoss/RedLeavesTexture.bmp"),
    in_package("/usr/bin/quillmoss"),
    {},
    {},
    gl_driver("Llvmpipe").rendererPattern,
    gl_driver("Llvmpipe").versionPattern,
    nullptr,
    3,
    "scripts/build-deb",
    nullptr,
};

// A value of the desktop entry's main group.
std::string desktop_value(const std::string& entryFile, const std::string& key) {
    std::ifstream in(entryFile);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key + "=", 0) == 0) {
            return line.substr(key.size() + 1);
        }
    }
    return "";
}

// The desktop entry's Exec, found on a PATH with the package's programs first, in its Path.
TEST(PackagedProgram, AsTheMenuStartsItShowsTheInstalledPictureAndEndsOnEscape) {
    if (!std::filesystem::exists(package.program)) {
        GTEST_SKIP() << "no package to test; " << package.builtBy << " makes one";
    }
    const std::string entry = in_package("/usr/share/applications/quillmoss.desktop");
    ProgramBuild menus = package;
    menus.program = desktop_value(entry, "Exec");
    menus.env = {"PATH=" + in_package("/usr/bin") + ":" + std::getenv("PATH")};
    ProgramRun::Options options;
    options.workingDir = in_package(desktop_value(entry, "Path"));
    std::unique_ptr<ProgramRun> run;
    ASSERT_NO_FATAL_FAILURE(start_program(menus, options, run));
    const Screenshot shot = run->screenshot_when(square_drawn, 10s);
    if (auto mismatch = probe_picture(shot, load_picture(package.picture), 1.5, 6)) {
        ADD_FAILURE() << *mismatch;
    }
    ASSERT_TRUE(run->close_with_escape(10s));
    expect_clean_exit(run->process(), 0s);
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Installed, ProgramRunTest, ::testing::Values(package), program_build_name);
