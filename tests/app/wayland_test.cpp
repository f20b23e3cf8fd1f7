// The built program as a native Wayland client of a real compositor, driven by real keys.
#include "tests/app/scene_dir.h"
#include "tests/support/picture_probes.h"
#include "tests/support/program_run.h"
#include "tests/support/swap_log.h"
#include "tests/support/wayland_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

class WaylandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const auto reason = WaylandSession::unavailable()) {
            GTEST_SKIP() << *reason;
        }
        session = std::make_unique<WaylandSession>();
    }

    // Starts the program on the quadrant picture and waits for its first frame on the screen.
    void start() {
        ChildProcess::Options options;
        options.workingDir = workingDir.path();
        options.setEnv = swaps.env();
        // This comes after setEnv is assigned, as an assignment made later would drop any
        // variables put there for the session.
        session->direct_client(options);
        program =
            std::make_unique<ChildProcess>(std::vector<std::string>{QUILLMOSS_BINARY}, options);
        // The shell animates a new window into place: wait until two captures agree.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        std::optional<Screenshot> previous;
        while (program->running() && std::chrono::steady_clock::now() < deadline) {
            // A capture without the square empties clientArea, and with it previous, so the
            // comparison starts afresh: only two neighbouring captures that both show the area
            // with equal pixels count as settled. The wait also stops once the program has ended.
            clientArea = find_client_area(session->screenshot(), 800, 600);
            if (clientArea && previous && clientArea->pixels == previous->pixels) {
                break;
            }
            previous = clientArea;
            std::this_thread::sleep_for(50ms);
        }
        ASSERT_TRUE(clientArea.has_value())
            << "no 800 by 600 client area with the square appeared; stderr: "
            << program->stderr_text() << "\nweston: " << session->log();
    }

    void expect_clean_exit() { ::expect_clean_exit(*program, 10s); }

    // Members are destroyed from the last to the first, so program goes before the swap log, the
    // folder and the session it was started with.
    std::unique_ptr<WaylandSession> session;
    SceneDir workingDir{quadrant_bmp_file()};
    SwapLog swaps;
    std::unique_ptr<ChildProcess> program;
    std::optional<Screenshot> clientArea;
};

TEST_F(WaylandTest, ShowsThePictureUprightAndUnmirrored) {
    start();
    if (auto mismatch = probe_quadrants(*clientArea)) {
        ADD_FAILURE() << *mismatch;
    }
    ASSERT_TRUE(session->press_key("Escape"));
    expect_clean_exit();
}

TEST_F(WaylandTest, IdleWindowRests) {
    start();
    // Called for its wait alone, so that the work of the first frames stays out of the three
    // seconds measured next.
    swaps.frames_once_settled();
    const long long ticks = cpu_ticks_over(program->pid(), 3s, "idle window on Wayland");
    // At the usual 100 ticks a second, two ticks are 20 ms of processor time in 3 s.
    EXPECT_LE(ticks, 2) << "the window keeps drawing while idle";
    ASSERT_TRUE(session->press_key("Escape"));
    expect_clean_exit();
}

TEST_F(WaylandTest, OtherKeysDrawNothingAndEscapeEndsWithoutAnotherFrame) {
    start();
    const int frames = swaps.frames_once_settled();
    for (const char* key : {"a", "space", "Return"}) {
        ASSERT_TRUE(session->press_key(key));
    }
    EXPECT_EQ(swaps.frames_once_settled(), frames) << "keys other than Escape drew frames";
    EXPECT_TRUE(program->running()) << "ended on a key other than Escape";
    ASSERT_TRUE(session->press_key("Escape"));
    expect_clean_exit();
    // The program has ended, so the count can no longer grow and is read without waiting for it to
    // settle.
    EXPECT_EQ(swaps.frames(), frames) << "a frame after Escape";
}

TEST_F(WaylandTest, EndsByItselfWhenTheCompositorGoesAway) {
    start();
    session->stop();
    ASSERT_TRUE(program->wait_for_exit(10s)) << "still running without its compositor";
    // No key is sent in this test: the loss of the compositor alone must lead to an ordinary exit,
    // so a signal and a non-zero status both fail.
    EXPECT_EQ(program->term_signal(), 0) << "ended by a signal";
    EXPECT_EQ(program->exit_status(), 0);
}

} // namespace
