// The built program on the desktops people run, each a real Wayland compositor of its own with
// a backdrop behind every window, driven by real keys and clicks: as a native Wayland client of
// weston, GNOME's mutter and KDE's KWin, and as an X11 client of mutter's XWayland.
#include "tests/app/scene_dir.h"
#include "tests/support/desktop_session.h"
#include "tests/support/gl_driver.h"
#include "tests/support/picture_probes.h"
#include "tests/support/program_run.h"
#include "tests/support/swap_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>
#include <regex>
#include <thread>

namespace {

using namespace std::chrono_literals;

struct Desktop {
    const char* name;
    Compositor compositor;
    ClientPlatform platform;
    const char* driver = "Llvmpipe"; // the program's, from the table of drivers
};

std::ostream& operator<<(std::ostream& out, const Desktop& desktop) {
    return out << desktop.name;
}

const Desktop desktops[] = {
    {"Weston", Compositor::Weston, ClientPlatform::Wayland},
    {"Gnome", Compositor::Mutter, ClientPlatform::Wayland},
    {"Kde", Compositor::KWin, ClientPlatform::Wayland},
    {"GnomeXWayland", Compositor::Mutter, ClientPlatform::XWayland},
    // OpenGL over Vulkan presents through Vulkan's own Wayland surface.
    {"WestonZink", Compositor::Weston, ClientPlatform::Wayland, "Zink"},
};

const char* name_of(CloseControl control) {
    return control == CloseControl::CloseKey ? "the close key" : "the close button";
}

class DesktopTest : public ::testing::TestWithParam<Desktop> {
  protected:
    void SetUp() override {
        if (const auto reason =
                DesktopSession::unavailable(GetParam().compositor, GetParam().platform)) {
            GTEST_SKIP() << *reason;
        }
        session = std::make_unique<DesktopSession>(GetParam().compositor, GetParam().platform);
    }

    // Starts the program in the directory and waits for its first frame on the screen.
    void start(const SceneDir& dir) {
        ChildProcess::Options options;
        options.workingDir = dir.path();
        options.setEnv = swaps.env();
        const GlDriver& driver = gl_driver(GetParam().driver);
        options.setEnv.insert(options.setEnv.end(), driver.env.begin(), driver.env.end());
        session->direct_client(options);
        program =
            std::make_unique<ChildProcess>(std::vector<std::string>{QUILLMOSS_BINARY}, options);
        ASSERT_TRUE(settled_client_area(800, 600))
            << "no 800 by 600 client area with the square in its black margin appeared (the "
            << "screen is in " << save_screen() << "); stderr: " << program->stderr_text()
            << "\ncompositor: " << session->log();
        const std::string renderer = renderer_line(program->stdout_text());
        ASSERT_TRUE(std::regex_match(renderer, std::regex(driver.rendererPattern)))
            << "not on " << driver.name << ": the Renderer line is \"" << renderer << "\"";
    }

    // Waits until a client area of the given size shows the square, the same in two captures
    // in a row (a desktop may animate a window into place), and keeps it.
    bool settled_client_area(int width, int height) {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        std::optional<ClientArea> previous;
        while (program->running() && std::chrono::steady_clock::now() < deadline) {
            clientArea = locate_client_area(session->screenshot(), width, height);
            if (clientArea && previous && clientArea->x == previous->x &&
                clientArea->y == previous->y &&
                clientArea->pixels.pixels == previous->pixels.pixels) {
                return true;
            }
            previous = clientArea;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    // Saves the screen beside the test's output, for a failure message.
    std::string save_screen() const {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string path = std::string(test->test_suite_name()) + "." + test->name() + ".ppm";
        std::replace(path.begin(), path.end(), '/', '.');
        write_ppm(session->screenshot(), path);
        return std::filesystem::absolute(path).string();
    }

    void expect_quadrants() {
        if (auto mismatch = probe_quadrants(clientArea->pixels)) {
            ADD_FAILURE() << *mismatch << " in the client area at (" << clientArea->x << ", "
                          << clientArea->y << ") of the screen in " << save_screen();
        }
    }

    void expect_clean_exit() {
        if (!program->wait_for_exit(10s)) {
            ADD_FAILURE() << "the program did not end (the screen is in " << save_screen() << ")";
        }
        ::expect_clean_exit(*program, 0s);
    }

    std::unique_ptr<DesktopSession> session;
    const SceneDir quadrants{quadrant_bmp_file()};
    SwapLog swaps;
    std::unique_ptr<ChildProcess> program;
    std::optional<ClientArea> clientArea;
};

TEST_P(DesktopTest, ShowsThePictureUprightOnAnOpaqueWindow) {
    ASSERT_NO_FATAL_FAILURE(start(quadrants));
    // The desktop beside the window is not black, so a margin that lets it through shows.
    const Screenshot screen = session->screenshot();
    const int row = clientArea->y + 300;
    bool backdropBeside = false;
    for (int dx = 1; dx <= 60 && !backdropBeside; ++dx) {
        for (int x : {clientArea->x - dx, clientArea->x + 799 + dx}) {
            backdropBeside = backdropBeside ||
                             (x >= 0 && x < screen.width &&
                              colours_match(screen.at(x, row), DesktopSession::backdropColour, 0));
        }
    }
    EXPECT_TRUE(backdropBeside) << "no backdrop beside the window to show through it";
    expect_quadrants();
    ASSERT_TRUE(session->press_key("Escape"));
    expect_clean_exit();
}

TEST_P(DesktopTest, ShaderAlphaLeavesTheWindowOpaque) {
    const SceneDir translucent(quadrant_bmp_file(), translucent_shaders());
    ASSERT_NO_FATAL_FAILURE(start(translucent));
    expect_quadrants();
    ASSERT_TRUE(session->press_key("Escape"));
    expect_clean_exit();
}

TEST_P(DesktopTest, IdleWindowRests) {
    ASSERT_NO_FATAL_FAILURE(start(quadrants));
    swaps.frames_once_settled();
    const long long ticks =
        cpu_ticks_over(program->pid(), 3s, std::string("idle window on ") + GetParam().name);
    EXPECT_LE(ticks, 2) << "the window keeps drawing while idle";
    ASSERT_TRUE(session->press_key("Escape"));
    expect_clean_exit();
}

TEST_P(DesktopTest, OtherKeysDrawNothingAndEscapeEndsWithoutAnotherFrame) {
    ASSERT_NO_FATAL_FAILURE(start(quadrants));
    const int frames = swaps.frames_once_settled();
    for (const char* key : {"a", "space", "Return"}) {
        ASSERT_TRUE(session->press_key(key));
    }
    EXPECT_EQ(swaps.frames_once_settled(), frames) << "keys other than Escape drew frames";
    EXPECT_TRUE(program->running()) << "ended on a key other than Escape";
    ASSERT_TRUE(session->press_key("Escape"));
    expect_clean_exit();
    EXPECT_EQ(swaps.frames(), frames) << "a frame after Escape";
}

TEST_P(DesktopTest, CloseControlsEndItWithStatusZero) {
    const std::vector<CloseControl> controls = session->close_controls();
    if (controls.empty()) {
        GTEST_SKIP() << "no close control: GLFW 3.3's own Wayland title bar has no buttons, and "
                        "weston has no key that closes a window";
    }
    for (CloseControl control : controls) {
        SCOPED_TRACE(name_of(control));
        ASSERT_NO_FATAL_FAILURE(start(quadrants));
        ASSERT_TRUE(session->close_window(control, *clientArea))
            << "could not use it (the screen is in " << save_screen() << ")";
        expect_clean_exit();
    }
}

TEST_P(DesktopTest, MaximisedItFillsTheNewClientAreaAndRestoredTheOld) {
    if (const auto reason = session->cannot_maximise()) {
        GTEST_SKIP() << *reason;
    }
    ASSERT_NO_FATAL_FAILURE(start(quadrants));
    swaps.frames_once_settled();
    ASSERT_TRUE(session->maximise(*clientArea));
    swaps.frames_once_settled();
    const SwapLog::Size maximised = swaps.last_frame_size();
    EXPECT_GT(maximised.width, 800);
    EXPECT_GT(maximised.height, 600);
    ASSERT_TRUE(settled_client_area(maximised.width, maximised.height))
        << "no " << maximised.width << " by " << maximised.height
        << " client area (the screen is in " << save_screen() << ")";
    expect_quadrants();

    ASSERT_TRUE(session->restore(*clientArea));
    swaps.frames_once_settled();
    const SwapLog::Size restored = swaps.last_frame_size();
    EXPECT_EQ(restored.width, 800);
    EXPECT_EQ(restored.height, 600);
    ASSERT_TRUE(settled_client_area(800, 600)) << "no 800 by 600 client area after restoring";
    expect_quadrants();
    ASSERT_TRUE(session->press_key("Escape"));
    expect_clean_exit();
}

TEST_P(DesktopTest, EndsByItselfWhenTheCompositorGoesAway) {
    if (GetParam().platform == ClientPlatform::XWayland) {
        GTEST_SKIP() << "an X11 client ends as Xlib ends it when its X server goes, as on any X "
                        "server";
    }
    ASSERT_NO_FATAL_FAILURE(start(quadrants));
    session->stop();
    ASSERT_TRUE(program->wait_for_exit(10s)) << "still running without its compositor";
    EXPECT_EQ(program->term_signal(), 0) << "ended by a signal";
    EXPECT_EQ(program->exit_status(), 0);
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopTest, ::testing::ValuesIn(desktops),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
