// The built program on the desktops people run, each a desktop session of its own with a
// backdrop behind every window, driven by real keys and clicks: as an X11 client of an X server
// alone and of one with a window manager; as a native Wayland client of weston, GNOME's mutter,
// KDE's KWin, sway, labwc and the kiosk cage, and as an X11 client of their XWayland, at display
// scales of 1 and more.
#include "tests/app/arm64_build.h"
#include "tests/app/program_build.h"
#include "tests/app/scene_dir.h"
#include "tests/support/desktop/desktop_session.h"
#include "tests/support/gl_driver.h"
#include "tests/support/idle_check.h"
#include "tests/support/missing_tools.h"
#include "tests/support/picture_probes.h"
#include "tests/support/ppm_file.h"
#include "tests/support/program_run.h"
#include "tests/support/swap_log.h"
#include "tests/support/wait.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <ostream>
#include <regex>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The build of the program that a row runs: this machine's, or the 64-bit ARM one, as
// scripts/build-arm64 leaves it, under user-mode qemu with the target's own libraries.
enum class Build { Native, Arm64 };

struct Desktop {
    const char* name;
    Compositor compositor;
    ClientPlatform platform;
    double scale;
    const char* driver = "Llvmpipe"; // the program's, from the table of drivers
    double secondOutput = 0;         // the scale of a second output to the right, if any
    TitleBarPlugin titleBar = TitleBarPlugin::Installed;
    Build build = Build::Native;
};

DesktopSetup setup_of(const Desktop& desktop) {
    return {desktop.compositor, desktop.platform, desktop.scale, desktop.secondOutput,
            desktop.titleBar};
}

std::ostream& operator<<(std::ostream& out, const Desktop& desktop) {
    return out << desktop.name;
}

// Where GLFW 3.4 has libdecor draw the title bar (weston, mutter), the plugin is the one that
// libdecor picks from those installed: GTK's on Debian 13, as on every GNOME desktop.
const Desktop desktops[] = {
    // X11, as most of Debian 12's desktops run: the X server alone, on each of Mesa's drivers,
    // and with a window manager that draws title bars.
    {"X11", Compositor::XServer, ClientPlatform::X11, 1},
    {"X11Zink", Compositor::XServer, ClientPlatform::X11, 1, "Zink"},
    {"X11Softpipe", Compositor::XServer, ClientPlatform::X11, 1, "Softpipe"},
    {"X11Openbox", Compositor::Openbox, ClientPlatform::X11, 1},
    {"Weston", Compositor::Weston, ClientPlatform::Wayland, 1},
    {"Gnome", Compositor::Mutter, ClientPlatform::Wayland, 1},
    {"Kde", Compositor::KWin, ClientPlatform::Wayland, 1},
    {"GnomeXWayland", Compositor::Mutter, ClientPlatform::XWayland, 1},
    {"WestonAt2", Compositor::Weston, ClientPlatform::Wayland, 2},
    {"GnomeAt2", Compositor::Mutter, ClientPlatform::Wayland, 2},
    {"GnomeAt1_25", Compositor::Mutter, ClientPlatform::Wayland, 1.25},
    {"GnomeAt1_5", Compositor::Mutter, ClientPlatform::Wayland, 1.5},
    {"KdeAt2", Compositor::KWin, ClientPlatform::Wayland, 2},
    {"KdeAt1_5", Compositor::KWin, ClientPlatform::Wayland, 1.5},
    {"GnomeXWaylandAt2", Compositor::Mutter, ClientPlatform::XWayland, 2},
    // OpenGL over Vulkan presents through Vulkan's own Wayland surface.
    {"WestonZink", Compositor::Weston, ClientPlatform::Wayland, 1, "Zink"},
    // A window moved to an output of another scale takes that output's scale.
    {"GnomeTwoOutputs", Compositor::Mutter, ClientPlatform::Wayland, 1, "Llvmpipe", 2},
    {"Sway", Compositor::Sway, ClientPlatform::Wayland, 1},
    {"SwayAt2", Compositor::Sway, ClientPlatform::Wayland, 2},
    {"SwayAt1_5", Compositor::Sway, ClientPlatform::Wayland, 1.5},
    {"SwayXWayland", Compositor::Sway, ClientPlatform::XWayland, 1},
    {"Labwc", Compositor::Labwc, ClientPlatform::Wayland, 1},
    {"LabwcAt2", Compositor::Labwc, ClientPlatform::Wayland, 2},
    {"LabwcAt1_5", Compositor::Labwc, ClientPlatform::Wayland, 1.5},
    // Raspberry Pi OS's desktop on a Pi: the ARM program, natively on Wayland, with the title
    // bar of libdecor's plugin that the user's apt brings (GTK's, where GLFW 3.4 uses libdecor).
    {"Arm64Labwc", Compositor::Labwc, ClientPlatform::Wayland, 1, "Llvmpipe", 0,
     TitleBarPlugin::Installed, Build::Arm64},
    {"Arm64LabwcAt2", Compositor::Labwc, ClientPlatform::Wayland, 2, "Llvmpipe", 0,
     TitleBarPlugin::Installed, Build::Arm64},
    // A kiosk: the window fills the output.
    {"Cage", Compositor::Cage, ClientPlatform::Wayland, 1},
    {"CageAt2", Compositor::Cage, ClientPlatform::Wayland, 2},
    {"CageAt1_5", Compositor::Cage, ClientPlatform::Wayland, 1.5},
    // libdecor's cairo title bar, where GTK's is installed beside it: the lighter plugin, with
    // no toolkit of its own on the Wayland connection.
    {"WestonCairo", Compositor::Weston, ClientPlatform::Wayland, 1, "Llvmpipe", 0,
     TitleBarPlugin::Cairo},
    {"GnomeCairoAt2", Compositor::Mutter, ClientPlatform::Wayland, 2, "Llvmpipe", 0,
     TitleBarPlugin::Cairo},
};

const char* name_of(CloseControl control) {
    return control == CloseControl::CloseKey ? "the close key" : "the close button";
}

class DesktopTest : public ::testing::TestWithParam<Desktop> {
  protected:
    void SetUp() override {
        const Desktop& desktop = GetParam();
        if (const auto reason = DesktopSession::unavailable(setup_of(desktop))) {
            GTEST_SKIP() << *reason;
        }
        if (desktop.build == Build::Arm64 &&
            (arm64_build().folder.empty() || !std::filesystem::exists(arm64_build().program) ||
             !std::filesystem::exists(arm64_swap_log_library()))) {
            GTEST_SKIP() << "no Arm64 build with its tests; scripts/build-arm64 --with-tests "
                            "makes one";
        }
        session = std::make_unique<DesktopSession>(setup_of(desktop));
        // Every desktop gives its windows at least the display scale, the next whole one where
        // it tells them whole scales only: one that gave them less would enlarge their pictures.
        ASSERT_GE(session->client_scale(), desktop.scale)
            << "the compositor gives its windows a scale below the display's, and draws its "
               "output at scale "
            << session->screen_scale();
        // A desktop that tells its windows whole scales only shrinks their pictures to the
        // display scale itself; shrunk by more than 1.5, the square's edges blur on the screen.
        const double shrink = session->client_scale() / desktop.scale;
        if (desktop.platform == ClientPlatform::Wayland && whole(session->client_scale()) &&
            shrink > 1.5) {
            GTEST_SKIP() << "the compositor gives its windows the whole scale "
                         << session->client_scale() << " at display scale " << desktop.scale
                         << " and shrinks their pictures by " << shrink
                         << ", which blurs them on the screen";
        }
    }

    // The program's window in logical pixels, as the desktop gives it: the program asks for 800
    // by 600.
    WindowSize program_window() const { return session->window_size({800, 600}); }

    // The framebuffer of a window of the given size in logical pixels: a Wayland window takes
    // the desktop's scale, an X11 window has no scale (GLFW scales none).
    SwapLog::Size framebuffer_of(WindowSize window) const {
        const double scale =
            GetParam().platform == ClientPlatform::Wayland ? session->client_scale() : 1;
        return {scaled(window.width, scale), scaled(window.height, scale)};
    }

    // The client area on the screen that a framebuffer of the given size fills, as the desktop
    // shows the framebuffer's pixels.
    SwapLog::Size on_screen(SwapLog::Size framebuffer) const {
        const double ratio = session->screen_pixels_per_framebuffer_pixel();
        return {scaled(framebuffer.width, ratio), scaled(framebuffer.height, ratio)};
    }

    // Whether the last frame so far was drawn at the given size, for a wait on the frames.
    static SwapLog::FramesCondition last_at(SwapLog::Size size) {
        return [size](const std::vector<SwapLog::Frame>& drawn) {
            return !drawn.empty() && drawn.back().framebuffer.width == size.width &&
                   drawn.back().framebuffer.height == size.height;
        };
    }

    // Whether a frame was drawn into a framebuffer of the given size with a viewport that covers
    // all of it.
    static bool drawn_at(const SwapLog::Frame& frame, SwapLog::Size size) {
        return frame.framebuffer.width == size.width && frame.framebuffer.height == size.height &&
               frame.viewport.width == size.width && frame.viewport.height == size.height;
    }

    // The last frame drawn so far: its framebuffer of the given size, the viewport all of it.
    void expect_last_frame_at(SwapLog::Size size, const char* otherwise) const {
        const std::vector<SwapLog::Frame> drawn = swaps.frames_drawn();
        ASSERT_FALSE(drawn.empty());
        const SwapLog::Frame& last = drawn.back();
        EXPECT_EQ(last.framebuffer.width, size.width) << otherwise;
        EXPECT_EQ(last.framebuffer.height, size.height) << otherwise;
        EXPECT_EQ(last.viewport.width, last.framebuffer.width) << "the viewport misses pixels";
        EXPECT_EQ(last.viewport.height, last.framebuffer.height) << "the viewport misses pixels";
    }

    // Starts the program in the directory and waits for its first frame on the screen.
    void start(const SceneDir& dir) {
        launch(dir);
        const SwapLog::Size area = on_screen(framebuffer_of(program_window()));
        ASSERT_TRUE(settled_client_area(area.width, area.height))
            << "no " << area.width << " by " << area.height << " client area with the square in "
            << "its black margin appeared (the screen is in " << save_screen()
            << "); stderr: " << program->stderr_text() << "\ncompositor: " << session->log();
        expect_renderer();
    }

    // Starts the program in the directory, on the desktop and with its driver.
    void launch(const SceneDir& dir) {
        ChildProcess::Options options;
        options.workingDir = dir.path();
        ProgramCommand command;
        if (GetParam().build == Build::Native) {
            command = native_build(gl_driver(GetParam().driver)).command();
            const std::vector<std::string> spy = swaps.env();
            command.env.insert(command.env.end(), spy.begin(), spy.end());
        } else {
            // The ARM build's spy library goes to the program alone, not to the emulator.
            command = arm64_build().command();
            command.env.push_back(arm64_program_env(swaps.env(arm64_swap_log_library())));
        }
        session->direct_client(options);
        program = ::launch(command, options);
    }

    // The program runs on the row's driver.
    void expect_renderer() const {
        const GlDriver& driver = gl_driver(GetParam().driver);
        const std::string renderer = renderer_line(program->stdout_text());
        ASSERT_TRUE(std::regex_match(renderer, std::regex(driver.rendererPattern)))
            << "not on " << driver.name << ": the Renderer line is \"" << renderer << "\"";
    }

    // Waits until a client area of the given size shows the square, the same in two captures
    // in a row (a desktop may animate a window into place), and keeps it; or why it did not.
    // The ARM build under qemu takes seconds to its first frame, many more on a busy machine.
    ::testing::AssertionResult settled_client_area(int width, int height) {
        std::optional<ClientArea> previous;
        clientArea.reset();
        const Limit limit = 60s;
        const bool settled = wait_until(
            [&] {
                previous = clientArea;
                clientArea = locate_client_area(session->screenshot(), width, height);
                return !program->running() ||
                       (clientArea && previous && clientArea->x == previous->x &&
                        clientArea->y == previous->y &&
                        clientArea->pixels.pixels == previous->pixels.pixels);
            },
            limit, 50ms);
        if (!program->running()) {
            return ::testing::AssertionFailure() << "the program ended " << how_it_ended(*program);
        }
        if (!settled) {
            return ::testing::AssertionFailure()
                   << limit.ran_out("a " + std::to_string(width) + " by " + std::to_string(height) +
                                    " client area with the square, the same in two captures");
        }
        return ::testing::AssertionSuccess();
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
        // Where the desktop resamples the framebuffer to the screen, a pixel of the capture
        // blends its neighbours, so the square's edges blend with the margin by a pixel.
        const int blend = session->screen_pixels_per_framebuffer_pixel() == 1 ? 0 : 1;
        if (auto mismatch = probe_quadrants(clientArea->pixels, blend)) {
            ADD_FAILURE() << *mismatch << " in the client area at (" << clientArea->x << ", "
                          << clientArea->y << ") of the screen in " << save_screen();
        }
    }

    void expect_clean_exit() {
        const auto ended = ends_within(*program, 10s);
        if (!ended) {
            ADD_FAILURE() << ended.message() << " (the screen is in " << save_screen() << ")";
            return;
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
    // The desktop beside the window is not black, so a margin that lets it through shows. A
    // window that fills the output has nothing beside it, and the backdrop, which the session
    // showed over all the output before the program started, lies behind it alone.
    if (!session->windows_fill_output()) {
        const Screenshot screen = session->screenshot();
        const int row = clientArea->y + clientArea->pixels.height / 2;
        bool backdropBeside = false;
        for (int dx = 1; dx <= 60 && !backdropBeside; ++dx) {
            for (int x : {clientArea->x - dx, clientArea->x + clientArea->pixels.width - 1 + dx}) {
                backdropBeside =
                    backdropBeside ||
                    (x >= 0 && x < screen.width &&
                     colours_match(screen.at(x, row), DesktopSession::backdropColour, 0));
            }
        }
        EXPECT_TRUE(backdropBeside) << "no backdrop beside the window to show through it";
    }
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

TEST_P(DesktopTest, DrawnAtFullResolutionWithoutAResize) {
    ASSERT_NO_FATAL_FAILURE(start(quadrants));
    const SwapLog::Size expected = framebuffer_of(program_window());
    const int frames = swaps.frames_once_drawn(last_at(expected));
    ASSERT_NO_FATAL_FAILURE(expect_last_frame_at(expected, "the framebuffer is not at the scale"));
    // The client area already showed the square to the pixel at its size on the screen: black
    // right up to the square's edges and no black along them, where an enlarged picture blurs
    // its edges into the margin and a cropped one lies out of place.
    const std::vector<SwapLog::Frame> drawn = swaps.frames_drawn();
    const auto full = std::find_if(drawn.begin(), drawn.end(), [&](const SwapLog::Frame& frame) {
        return drawn_at(frame, expected);
    });
    std::printf("figures on %s: %d frames drawn at start; the first at full resolution, %dx%d, "
                "%.0f ms after start\n",
                GetParam().name, frames, expected.width, expected.height,
                full == drawn.end() ? -1.0 : full->msSinceStart);
    ASSERT_TRUE(session->press_key("Escape"));
    expect_clean_exit();
}

// The rows of the table with a second output.
class TwoOutputsTest : public DesktopTest {};

TEST_P(TwoOutputsTest, MovedToTheOtherOutputItIsDrawnAgainAtThatScale) {
    const double scale = GetParam().secondOutput;
    ASSERT_NO_FATAL_FAILURE(start(quadrants));
    const int frames = swaps.frames();
    ASSERT_TRUE(session->move_to_next_output());
    const SwapLog::Size expected{scaled(800, scale), scaled(600, scale)};
    const int moved = swaps.frames_once_drawn(last_at(expected));
    ASSERT_NO_FATAL_FAILURE(expect_last_frame_at(expected, "not drawn at the new output's scale"));
    // The nested output shows the second output's pixels one for one.
    ASSERT_TRUE(settled_client_area(expected.width, expected.height))
        << "no sharp " << expected.width << " by " << expected.height
        << " client area on the second output (the screen is in " << save_screen() << ")";
    expect_quadrants();
    std::printf("figures on %s: %d frames drawn at start, %d more once moved to the output at "
                "scale %g\n",
                GetParam().name, frames, moved - frames, scale);
    ASSERT_NO_FATAL_FAILURE(
        expect_idle(program->pid(), 2, std::string("idle once moved on ") + GetParam().name));
    ASSERT_TRUE(session->press_key("Escape"));
    expect_clean_exit();
}

// A kiosk that leaves the title bar to the window, at a scale above 1: libdecor draws the title
// bar inside the output, above a client area of an odd height in logical pixels (900 less GTK's
// 37). The compositor refuses a buffer that the surface's scale does not divide, and ends the
// connection over it, so the program must not draw at a size made for scale 1 before the
// compositor has told the window the output's scale.
class KioskWithTitleBarTest : public DesktopTest {};

TEST_P(KioskWithTitleBarTest, StaysConnectedAndIsDrawnAtTheOutputsScale) {
    ASSERT_NO_FATAL_FAILURE(launch(quadrants));
    const int outputWidth = scaled(logicalWidth, session->client_scale());
    const int frames = swaps.frames_once_drawn([&](const std::vector<SwapLog::Frame>& drawn) {
        return !drawn.empty() && drawn.back().framebuffer.width == outputWidth;
    });
    ASSERT_TRUE(program->running())
        << "the program ended after " << frames << " frames, with status " << program->exit_status()
        << " (the compositor may have ended its connection)\ncompositor: " << session->log();
    ASSERT_NO_FATAL_FAILURE(expect_renderer());
    const SwapLog::Size drawn = swaps.last_frame_size();
    EXPECT_EQ(drawn.width, outputWidth) << "the client area is not the output's width at the scale";
    EXPECT_EQ(drawn.height % static_cast<int>(session->client_scale()), 0)
        << "a framebuffer " << drawn.height << " pixels high, which the scale does not divide";
    ASSERT_NO_FATAL_FAILURE(expect_last_frame_at(drawn, "the last frame is not the last size"));
    const SwapLog::Size area = on_screen(drawn);
    ASSERT_TRUE(settled_client_area(area.width, area.height))
        << "no sharp " << area.width << " by " << area.height << " client area (the screen is in "
        << save_screen() << ")";
    expect_quadrants();
    ASSERT_TRUE(session->press_key("Escape"));
    expect_clean_exit();
}

TEST_P(DesktopTest, IdleWindowRests) {
    ASSERT_NO_FATAL_FAILURE(start(quadrants));
    ASSERT_NO_FATAL_FAILURE(
        expect_idle(program->pid(), 2, std::string("idle window on ") + GetParam().name));
    ASSERT_TRUE(session->press_key("Escape"));
    expect_clean_exit();
}

// Neither keys other than Escape nor the pointer draw a frame, and no key but Escape ends the
// program; Escape with modifiers ends it too, without another frame.
TEST_P(DesktopTest, OtherKeysAndThePointerDrawNothingAndEscapeEndsWithoutAnotherFrame) {
    ASSERT_NO_FATAL_FAILURE(start(quadrants));
    const int frames = swaps.frames_once_drawn(last_at(framebuffer_of(program_window())));
    EXPECT_GE(frames, 1);
    for (const char* key : {"a", "Return", "space", "F1", "shift+F1", "q"}) {
        ASSERT_TRUE(session->press_key(key));
    }
    // The keys reach the program in the order typed: once it has handled the last, it has
    // handled them all.
    EXPECT_TRUE(swaps.key_handled(GLFW_KEY_Q, 0)) << "the keys never arrived";
    EXPECT_EQ(swaps.frames(), frames) << "keys other than Escape drew frames";
    EXPECT_TRUE(program->running()) << "ended on a key other than Escape";
    ASSERT_TRUE(session->move_pointer_across(*clientArea));
    // The pointer's motion reaches it before the Escape that follows, so a frame that either
    // drew would be in the log by the time the program has ended.
    ASSERT_TRUE(session->press_key("ctrl+shift+Escape"));
    expect_clean_exit();
    EXPECT_EQ(swaps.frames(), frames) << "the pointer's motion or Escape drew a frame";
}

// The rows where the program is an X11 client of an X server without a window manager, where
// the tests themselves resize, hide and show its window.
class BareX11Test : public DesktopTest {};

// A frame is drawn on a new size and when the window is exposed again, and Escape ends the
// program without another frame.
TEST_P(BareX11Test, DrawnOnANewSizeAndOnExposure) {
    ASSERT_NO_FATAL_FAILURE(start(quadrants));
    const int first = swaps.frames_once_drawn(last_at({800, 600}));
    const std::string window = session->x_window_of(program->pid());
    ASSERT_FALSE(window.empty()) << "no window of the program on the X server";
    // The X server sends a window's events in order: once the program has handled a key typed
    // after a change, it has handled all that the change brought, and drawn for them.
    const auto frames_once_handled = [&](const char* key, int glfwKey) {
        EXPECT_TRUE(session->press_key(key));
        EXPECT_TRUE(swaps.key_handled(glfwKey, 0)) << "the key after the change never arrived";
        return swaps.frames();
    };
    ASSERT_EQ(session->run_x_client({"xdotool", "windowsize", "--sync", window, "640", "480"}), 0);
    const int resized = frames_once_handled("a", GLFW_KEY_A);
    EXPECT_GT(resized, first) << "no frame at the new size";
    ASSERT_NO_FATAL_FAILURE(expect_last_frame_at({640, 480}, "not drawn at the new size"));

    ASSERT_EQ(session->run_x_client({"xdotool", "windowunmap", "--sync", window}), 0);
    ASSERT_EQ(session->run_x_client({"xdotool", "windowmap", "--sync", window}), 0);
    const int exposed = frames_once_handled("b", GLFW_KEY_B);
    EXPECT_GT(exposed, resized) << "no frame when the window was exposed again";

    ASSERT_TRUE(session->press_key("Escape"));
    expect_clean_exit();
    EXPECT_EQ(swaps.frames(), exposed) << "a frame after Escape";
}

// The rows where something manages the program's window: a compositor or a window manager,
// which gives it the controls that close and maximise it.
class ManagedWindowTest : public DesktopTest {};

TEST_P(ManagedWindowTest, CloseControlsEndItWithStatusZero) {
    const std::vector<CloseControl> controls = session->close_controls();
    if (controls.empty()) {
        GTEST_SKIP() << "no close control: " << session->why_no_close_control();
    }
    for (CloseControl control : controls) {
        SCOPED_TRACE(name_of(control));
        ASSERT_NO_FATAL_FAILURE(start(quadrants));
        ASSERT_TRUE(session->close_window(control, *clientArea))
            << "could not use it (the screen is in " << save_screen() << ")";
        expect_clean_exit();
    }
}

TEST_P(ManagedWindowTest, MaximisedItFillsTheNewClientAreaAndRestoredTheOld) {
    if (const auto reason = session->cannot_maximise()) {
        GTEST_SKIP() << *reason;
    }
    if (session->screen_pixels_per_framebuffer_pixel() != 1) {
        GTEST_SKIP() << "the desktop resamples the framebuffer to the screen by "
                     << session->screen_pixels_per_framebuffer_pixel()
                     << ", so that a maximised window's size in screen pixels is no whole number "
                        "and its square's edges cannot be probed to the pixel";
    }
    ASSERT_NO_FATAL_FAILURE(start(quadrants));
    const SwapLog::Size unmaximised = framebuffer_of(program_window());
    ASSERT_TRUE(session->maximise(*clientArea));
    swaps.frames_once_drawn([&](const std::vector<SwapLog::Frame>& drawn) {
        return drawn.back().framebuffer.width > unmaximised.width;
    });
    const SwapLog::Size maximised = swaps.last_frame_size();
    EXPECT_GT(maximised.width, unmaximised.width);
    EXPECT_GT(maximised.height, unmaximised.height);
    const SwapLog::Size area = on_screen(maximised);
    ASSERT_TRUE(settled_client_area(area.width, area.height))
        << "no " << area.width << " by " << area.height << " client area (the screen is in "
        << save_screen() << ")";
    expect_quadrants();

    ASSERT_TRUE(session->restore(*clientArea));
    swaps.frames_once_drawn(last_at(unmaximised));
    const SwapLog::Size restored = swaps.last_frame_size();
    EXPECT_EQ(restored.width, unmaximised.width);
    EXPECT_EQ(restored.height, unmaximised.height);
    const SwapLog::Size restoredArea = on_screen(restored);
    ASSERT_TRUE(settled_client_area(restoredArea.width, restoredArea.height))
        << "no " << restoredArea.width << " by " << restoredArea.height
        << " client area after restoring";
    expect_quadrants();
    ASSERT_TRUE(session->press_key("Escape"));
    expect_clean_exit();
}

// The rows where the program is a client of a Wayland compositor. An X11 client ends as Xlib
// ends it when its X server goes, as on any X server.
class WaylandClientTest : public DesktopTest {};

TEST_P(WaylandClientTest, EndsByItselfWhenTheCompositorGoesAway) {
    ASSERT_NO_FATAL_FAILURE(start(quadrants));
    session->stop();
    ASSERT_TRUE(ends_within(*program, 10s)) << "still running without its compositor";
    EXPECT_EQ(program->term_signal(), 0) << "ended " << how_it_ended(*program);
    std::printf("figures on %s: status %d once the compositor went away\n", GetParam().name,
                program->exit_status());
    // GLFW closes the window when it finds the connection broken, and the program ends as on
    // the close control; GTK, under libdecor's GTK plugin, may find its own broken first.
    const auto gdk = session->gdk_may_end_it();
    if (gdk && program->exit_status() == 1) {
        EXPECT_TRUE(std::regex_search(
            program->stderr_text(), std::regex("Gdk-Message: [^\n]*(display|Wayland compositor)")))
            << "status 1 without GDK's word on standard error: " << program->stderr_text();
        return;
    }
    EXPECT_EQ(program->exit_status(), 0)
        << (gdk ? "0, or 1 from GDK: " + *gdk : std::string("no GTK in the program"));
}

// The program's desktop entry, as it is installed: its id is its file's name.
const std::string desktopEntry = QUILLMOSS_SOURCE_DIR "/install/quillmoss.desktop.in";
const std::string desktopEntryId = "quillmoss";

// The rows whose desktop shows the names of the program's window.
class WindowNamesTest : public DesktopTest {};

// The desktop ties the window to the program's desktop entry by the names that it shows: a
// Wayland window's app_id is the entry's id, and an X11 window's WM_CLASS has the entry's id
// as its instance name and the entry's StartupWMClass as its class name.
TEST_P(WindowNamesTest, NamedAsItsDesktopEntry) {
    if (GetParam().platform == ClientPlatform::Wayland &&
        !DesktopSession::wayland_glfw_names_app_id()) {
        GTEST_SKIP() << "GLFW 3.3 has no hint for a Wayland window's app_id";
    }
    if (GetParam().platform != ClientPlatform::Wayland) {
        if (const auto reason = missing_tools({"xprop"})) {
            GTEST_SKIP() << *reason;
        }
    }
    ASSERT_NO_FATAL_FAILURE(start(quadrants));
    const std::optional<WindowNames> names = session->window_names(program->pid());
    ASSERT_TRUE(names) << "the desktop shows no window of the program";
    if (GetParam().platform == ClientPlatform::Wayland) {
        EXPECT_EQ(names->appId, desktopEntryId);
        std::printf("figures on %s: app_id \"%s\"\n", GetParam().name, names->appId.c_str());
    } else {
        std::smatch startupClass;
        const std::string entry = read_whole_file(desktopEntry);
        ASSERT_TRUE(std::regex_search(entry, startupClass, std::regex("\nStartupWMClass=(.*)\n")))
            << "the desktop entry names no StartupWMClass";
        EXPECT_EQ(names->instance, desktopEntryId);
        EXPECT_EQ(names->className, startupClass[1].str());
        std::printf("figures on %s: WM_CLASS \"%s\", \"%s\"\n", GetParam().name,
                    names->instance.c_str(), names->className.c_str());
    }
    ASSERT_TRUE(session->press_key("Escape"));
    expect_clean_exit();
}

// The rows of the table for which the predicate holds.
template <typename Predicate> std::vector<Desktop> rows_where(Predicate predicate) {
    std::vector<Desktop> rows;
    std::copy_if(std::begin(desktops), std::end(desktops), std::back_inserter(rows), predicate);
    return rows;
}

// A kiosk whose windows draw their own title bars.
const Desktop kiosksWithTitleBars[] = {
    {"CageWithTitleBarsAt2", Compositor::CageWithTitleBars, ClientPlatform::Wayland, 2},
};

std::string row_name(const ::testing::TestParamInfo<Desktop>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopTest, ::testing::ValuesIn(desktops), row_name);
INSTANTIATE_TEST_SUITE_P(Desktops, TwoOutputsTest,
                         ::testing::ValuesIn(rows_where([](const Desktop& desktop) {
                             return desktop.secondOutput != 0;
                         })),
                         row_name);
INSTANTIATE_TEST_SUITE_P(Desktops, BareX11Test,
                         ::testing::ValuesIn(rows_where([](const Desktop& desktop) {
                             return desktop.compositor == Compositor::XServer;
                         })),
                         row_name);
INSTANTIATE_TEST_SUITE_P(Desktops, ManagedWindowTest,
                         ::testing::ValuesIn(rows_where([](const Desktop& desktop) {
                             return desktop.compositor != Compositor::XServer;
                         })),
                         row_name);
INSTANTIATE_TEST_SUITE_P(Desktops, WaylandClientTest,
                         ::testing::ValuesIn(rows_where([](const Desktop& desktop) {
                             return desktop.platform == ClientPlatform::Wayland;
                         })),
                         row_name);
INSTANTIATE_TEST_SUITE_P(Desktops, WindowNamesTest,
                         ::testing::ValuesIn(rows_where([](const Desktop& desktop) {
                             return DesktopSession::shows_window_names(setup_of(desktop));
                         })),
                         row_name);
INSTANTIATE_TEST_SUITE_P(Desktops, KioskWithTitleBarTest, ::testing::ValuesIn(kiosksWithTitleBars),
                         row_name);

} // namespace
