// The Debian package that scripts/build-deb leaves, unpacked into a folder of its own rather than
// installed, and its program started through the launcher the ways a user starts it: from the
// menu, as its desktop entry says, and typed as `quillmoss` in a folder with or without the
// user's own files.
#include "tests/app/scene_dir.h"
#include "tests/support/child_process.h"
#include "tests/support/picture_probes.h"
#include "tests/support/program_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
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

enum class Folder {
    MenusOwn,     // the desktop entry's Exec in its Path
    Empty,        // typed in a folder that holds neither file
    UsersFiles,   // typed in a folder of the user's shaders and picture
    UsersShaders, // typed in a folder of the user's shaders alone
};

struct Way {
    const char* name;
    Folder folder;
};

std::ostream& operator<<(std::ostream& out, const Way& way) {
    return out << way.name;
}

class PackagedProgramTest : public ::testing::TestWithParam<Way> {
  protected:
    void SetUp() override {
        const std::string deb = package_file();
        if (deb.empty()) {
            GTEST_SKIP() << "no package to test; scripts/build-deb makes one";
        }
        ASSERT_EQ(run_command({"dpkg-deb", "-x", deb, unpacked.path()}), 0) << deb;
    }

    std::string in_package(const std::string& path) const { return unpacked.path() + path; }

    // Starts `command` as the shell would find it, with the package's programs first on the
    // PATH, in the folder given.
    void start(const std::string& command, const std::string& workingDir) {
        ProgramRun::Options options;
        options.command = {{command},
                           {"PATH=" + in_package("/usr/bin") + ":" + std::getenv("PATH")}};
        options.workingDir = workingDir;
        run = std::make_unique<ProgramRun>(options);
        ASSERT_FALSE(run->window().empty())
            << "no window appeared; stderr: " << run->process().stderr_text();
    }

    Screenshot square() { return run->screenshot_when(square_drawn, 10s); }

    TempDir unpacked;
    std::unique_ptr<ProgramRun> run;
};

TEST_P(PackagedProgramTest, ShowsTheRightPictureAndEndsOnEscape) {
    const Picture installed = load_picture(in_package("/usr/share/quillmoss/RedLeavesTexture.bmp"));
    const std::string entry = in_package("/usr/share/applications/quillmoss.desktop");
    const TempDir empty;
    std::optional<SceneDir> own;
    std::string stderrPattern;
    switch (GetParam().folder) {
    case Folder::MenusOwn:
        ASSERT_NO_FATAL_FAILURE(
            start(desktop_value(entry, "Exec"), in_package(desktop_value(entry, "Path"))));
        break;
    case Folder::Empty:
        ASSERT_NO_FATAL_FAILURE(start("quillmoss", empty.path()));
        break;
    case Folder::UsersFiles:
        own.emplace(quadrant_bmp_file());
        ASSERT_NO_FATAL_FAILURE(start("quillmoss", own->path()));
        break;
    case Folder::UsersShaders:
        own.emplace("");
        ASSERT_NO_FATAL_FAILURE(start("quillmoss", own->path()));
        stderrPattern = "Unable to open file: RedLeavesTexture\\.bmp\n";
        break;
    }

    switch (GetParam().folder) {
    case Folder::MenusOwn:
    case Folder::Empty:
        if (auto mismatch = probe_picture(square(), installed, 1.5, 6)) {
            ADD_FAILURE() << *mismatch;
        }
        break;
    case Folder::UsersFiles:
        if (auto mismatch = probe_quadrants(square())) {
            ADD_FAILURE() << *mismatch;
        }
        break;
    case Folder::UsersShaders:
        // No picture to show: the installed one must not stand in for it.
        EXPECT_FALSE(run->process().wait_for_exit(500ms)) << "the frame loop did not start";
        break;
    }
    ASSERT_TRUE(run->close_with_escape(10s));
    expect_clean_exit(run->process(), 0s, "", stderrPattern);
}

INSTANTIATE_TEST_SUITE_P(Launcher, PackagedProgramTest,
                         ::testing::Values(Way{"AsTheMenuStartsIt", Folder::MenusOwn},
                                           Way{"TypedInAnEmptyFolder", Folder::Empty},
                                           Way{"TypedInAFolderOfTheUsersFiles", Folder::UsersFiles},
                                           Way{"TypedInAFolderOfTheUsersShadersAlone",
                                               Folder::UsersShaders}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
