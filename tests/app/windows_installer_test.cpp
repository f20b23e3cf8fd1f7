// The Windows build as its installer installs it, under wine, in the wine prefix of its own that
// tests/scripts/windows_installer_test.sh installs it in first. The installed program is a row of
// the table of program runs, started by wine in a folder; what only an installed program has is
// tested here: started as the Start menu starts it, from its shortcut, and as Explorer starts it
// on a double click, each in a console of its own that closes with it.
#include "tests/app/program_build.h"
#include "tests/support/child_process.h"
#include "tests/support/picture_probes.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"
#include "tests/support/x_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

const std::string windowsBuild = QUILLMOSS_WINDOWS_BUILD;
const std::string winePrefix = QUILLMOSS_WINDOWS_INSTALLER_PREFIX;
const ProgramBuild installed = windows_build(
    "Installed", windowsBuild.empty() ? "" : winePrefix + "/drive_c/Program Files/Quillmoss",
    winePrefix);

// The program as Windows names it on its command line, which wine gives its process.
const std::string installedCommandLine = "C:\\Program Files\\Quillmoss\\quillmoss.exe";

// The Start menu's shortcut, among the user's own, where wine puts those of every user too.
std::string start_menu_shortcut() {
    const std::filesystem::path users = winePrefix + "/drive_c/users";
    if (std::filesystem::is_directory(users)) {
        for (const auto& user : std::filesystem::directory_iterator(users)) {
            const auto shortcut = user.path() / "AppData/Roaming/Microsoft/Windows/Start Menu" /
                                  "Programs/Quillmoss.lnk";
            if (std::filesystem::exists(shortcut)) {
                return shortcut.string();
            }
        }
    }
    return "";
}

// A control of a window, as tests/support/window_controls.cpp prints it.
struct Control {
    std::string className;
    int x = 0; // its centre on the screen
    int y = 0;
    std::string text;
};

// The controls of the visible top-level window titled Quillmoss, read by a Windows program in the
// same wine session; none while there is no such window.
std::vector<Control> quillmoss_window_controls(const PrivateXServer& xServer) {
    std::string printed;
    const int status = run_command(
        {"wine", windowsBuild + "/quillmoss/tests/window_controls.exe", "Quillmoss"}, &printed,
        {"WINEPREFIX=" + winePrefix, "WINEDEBUG=-all", xServer.display_env()});
    std::vector<Control> controls;
    std::istringstream lines(printed);
    for (std::string line; status == 0 && std::getline(lines, line);) {
        std::istringstream fields(line);
        Control control;
        fields >> control.className >> control.x >> control.y;
        std::getline(fields >> std::ws, control.text);
        control.text = std::regex_replace(control.text, std::regex("\r$"), "");
        control.text = std::regex_replace(control.text, std::regex("\\\\n"), "\n");
        controls.push_back(control);
    }
    return controls;
}

// How a user starts the installed program, each with a console of its own that closes with it:
// from the Start menu, whose shortcut gives it the folder it is installed in, or with a double
// click in Explorer, which starts it in its own folder.
struct Start {
    const char* name;
    bool fromShortcut;
};

std::ostream& operator<<(std::ostream& out, const Start& start) {
    return out << start.name;
}

class InstalledProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (installed.folder.empty() || !std::filesystem::exists(installed.program)) {
            GTEST_SKIP() << "no installed Windows build to test; " << installed.builtBy
                         << " makes the installer, which tests/scripts/windows_installer_test.sh"
                         << " installs";
        }
        ASSERT_TRUE(adopt_orphans()) << "cannot adopt the program that wine's start leaves";
    }

    // A test that failed may leave the program running, its message box open: it ends here, so
    // that the tests after it, and the uninstall, find the wine session without it.
    void TearDown() override {
        program.reset();
        for (pid_t left; (left = adopted_child(installedCommandLine)) > 0;) {
            const ChildProcess leftOver(left); // ended as it goes
        }
    }

    // Starts the program as the user would, with wine's start, which opens the target as
    // Explorer does and leaves the program running; waits until the program is this process's
    // child, and for the first visible window titled Quillmoss.
    void start(const Start& how, const std::vector<std::string>& env = {}) {
        ChildProcess::Options options;
        options.setEnv = installed.env;
        options.setEnv.insert(options.setEnv.end(), env.begin(), env.end());
        xServer.direct_client(options);
        std::vector<std::string> argv = {"wine", "start", "/unix"};
        if (how.fromShortcut) {
            const std::string shortcut = start_menu_shortcut();
            ASSERT_FALSE(shortcut.empty()) << "no Quillmoss.lnk in the Start menu";
            argv.push_back(shortcut);
            // Anywhere but the program's folder: the shortcut gives it that.
            options.workingDir = elsewhere.path();
        } else {
            argv.push_back(installed.program);
            options.workingDir = installed.folder;
        }
        ChildProcess launcher(argv, options);
        const Limit launched = 60s;
        ASSERT_TRUE(launcher.wait_for_exit(launched)) << launched.ran_out("wine's start to end");
        ASSERT_EQ(launcher.exit_status(), 0) << "wine's start: " << launcher.stderr_text();
        pid_t pid = -1;
        const Limit started = 30s;
        ASSERT_TRUE(
            wait_until([&] { return (pid = adopted_child(installedCommandLine)) > 0; }, started))
            << started.ran_out("a process " + installedCommandLine);
        program = std::make_unique<ChildProcess>(pid);
        const Limit shown = 60s;
        window = xServer.wait_for_window("^Quillmoss$", shown);
        ASSERT_FALSE(window.empty()) << shown.ran_out("a window titled Quillmoss");
    }

    // Waits for the program to end, and expects the status.
    void expect_end(int status) {
        const Limit ended = 20s;
        ASSERT_TRUE(program->wait_for_exit(ended)) << ended.ran_out("the program to end");
        EXPECT_EQ(program->term_signal(), 0);
        EXPECT_EQ(program->exit_status(), status);
    }

    PrivateXServer xServer;
    TempDir elsewhere;
    std::unique_ptr<ChildProcess> program;
    std::string window;
};

TEST_F(InstalledProgramTest, FromTheStartMenuItShowsTheInstalledPictureAndEndsOnEscape) {
    ASSERT_NO_FATAL_FAILURE(start({"StartMenu", true}));
    Screenshot shot;
    const Limit drawn = 60s;
    ASSERT_TRUE(wait_until(
        [&] {
            shot = xServer.screenshot(window);
            return find_client_area(shot, 800, 600).has_value();
        },
        drawn, 50ms))
        << drawn.ran_out("an 800 by 600 client area with the square");
    if (auto mismatch = probe_picture(*find_client_area(shot, 800, 600),
                                      load_picture(installed.picture), 1.5, 6)) {
        ADD_FAILURE() << *mismatch;
    }
    ASSERT_TRUE(xServer.press_key(window, "Escape"));
    expect_end(0);
}

// On a driver it refuses, the program's lines stay on the screen in a message box titled
// Quillmoss, its console's whole text, until the user dismisses the box: with a key in one row,
// with a click on its button in the other. It then ends with its status.
class RefusedDriverTest : public InstalledProgramTest,
                          public ::testing::WithParamInterface<Start> {};

TEST_P(RefusedDriverTest, TheReasonStaysOnScreenUntilDismissed) {
    ASSERT_NO_FATAL_FAILURE(start(GetParam(), {"MESA_GL_VERSION_OVERRIDE=2.1"}));
    std::vector<Control> controls;
    const auto button = [&]() -> const Control* {
        for (const Control& control : controls) {
            if (control.className == "Button") {
                return &control;
            }
        }
        return nullptr;
    };
    const Limit shown = 30s;
    ASSERT_TRUE(wait_until(
        [&] {
            controls = quillmoss_window_controls(xServer);
            return button() != nullptr;
        },
        shown, 100ms))
        << shown.ran_out("a window titled Quillmoss with a button");
    std::string text;
    for (const Control& control : controls) {
        text += control.text + "\n";
    }
    EXPECT_TRUE(std::regex_search(
        text, std::regex(startupLinesPattern + "OpenGL 3\\.0 or later is required, but the driver "
                                               "offers 2\\.1[^\n]*\n")))
        << "the message box holds:\n"
        << text;
    EXPECT_TRUE(program->running()) << "the program ended while its reason was shown";
    // The box is the program's only window now: its window of OpenGL is gone.
    window = xServer.wait_for_window("^Quillmoss$", 10s);
    if (GetParam().fromShortcut) {
        ASSERT_TRUE(xServer.press_key(window, "Return"));
    } else {
        ASSERT_EQ(xServer.run({"xdotool", "mousemove", "--sync", std::to_string(button()->x),
                               std::to_string(button()->y), "click", "1"}),
                  0);
    }
    expect_end(255);
}

INSTANTIATE_TEST_SUITE_P(Starts, RefusedDriverTest,
                         ::testing::Values(Start{"StartMenuThenKey", true},
                                           Start{"ExplorerThenClick", false}),
                         [](const ::testing::TestParamInfo<Start>& info) {
                             return info.param.name;
                         });

// Started in a console that a shell holds, as cmd runs it, the program leaves its reason in that
// console and ends at once, with its status: nothing waits.
TEST_F(InstalledProgramTest, FromAShellsConsoleNothingWaits) {
    ChildProcess::Options options;
    options.setEnv = installed.env;
    options.setEnv.push_back("MESA_GL_VERSION_OVERRIDE=2.1");
    xServer.direct_client(options);
    options.workingDir = installed.folder;
    ChildProcess launcher({"wine", "start", "/wait", "cmd", "/c", installedCommandLine}, options);
    const Limit ended = 60s;
    ASSERT_TRUE(launcher.wait_for_exit(ended))
        << ended.ran_out("the program in cmd's console to end");
    EXPECT_EQ(launcher.exit_status(), 255) << "cmd's status, the program's";
    EXPECT_TRUE(quillmoss_window_controls(xServer).empty()) << "a window titled Quillmoss stays";
}

} // namespace

INSTANTIATE_TEST_SUITE_P(WindowsInstaller, ProgramRunTest, ::testing::Values(installed),
                         program_build_name);
