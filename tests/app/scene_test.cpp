// The picture on screen beyond what every build shows: the native program draws, the X
// server's copy of its window is read back, and regions are probed against what the picture
// file says should be there, on each of Mesa's drivers.
#include "tests/app/driver_row.h"
#include "tests/app/scene_dir.h"
#include "tests/support/picture_probes.h"
#include "tests/support/program_run.h"
#include "tools/bmp_writer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <tuple>

namespace {

using namespace std::chrono_literals;

template <typename Row = GlDriver> class SceneRowTest : public DriverRowTest<Row> {
  protected:
    void start_in(const std::string& workingDir) {
        ProgramRun::Options options;
        options.workingDir = workingDir;
        ASSERT_NO_FATAL_FAILURE(this->start(options));
    }

    void expect_normal_end(const std::string& stdoutAfterStartup = "",
                           const std::string& stderrPattern = "") {
        ASSERT_TRUE(this->run->close_with_escape(10s));
        expect_clean_exit(this->run->process(), 0s, stdoutAfterStartup, stderrPattern);
    }

    // The default picture, exactly in the square of a client area of the given size.
    void expect_default_picture(const Screenshot& shot, int width, int height, double texelRadius,
                                int slack) {
        ASSERT_EQ(shot.width, width);
        ASSERT_EQ(shot.height, height);
        const Picture picture = load_picture(dataDir + "/RedLeavesTexture.bmp");
        if (auto mismatch = probe_picture(shot, picture, texelRadius, slack)) {
            ADD_FAILURE() << *mismatch;
        }
    }
};

using SceneTest = SceneRowTest<>;

TEST_P(SceneTest, ResizeMovesTheSquareToTheNewViewport) {
    ASSERT_NO_FATAL_FAILURE(start_in(dataDir));
    run->screenshot_when(square_drawn, 5s);
    ASSERT_EQ(run->x_server().run({"xdotool", "windowsize", run->window(), "400", "300"}), 0);
    const Screenshot shot = run->screenshot_when(
        [](const Screenshot& s) { return s.width == 400 && s.height == 300 && square_drawn(s); },
        5s);
    // Minified now, so the mipmaps blend a wider neighbourhood.
    expect_default_picture(shot, 400, 300, 2.5, 8);
    expect_normal_end();
}

TEST_P(SceneTest, UniformPictureFillsTheSquareWithoutAGap) {
    const int size = 4;
    std::vector<std::uint8_t> rgb;
    for (int i = 0; i < size * size; ++i) {
        rgb.insert(rgb.end(), {230, 120, 30});
    }
    const SceneDir dir(bmp_writer::file(size, size, rgb));
    ASSERT_NO_FATAL_FAILURE(start_in(dir.path()));
    const Screenshot shot = run->screenshot_when(square_drawn, 5s);
    if (auto mismatch = probe_uniform_square(shot, {230, 120, 30}, 1)) {
        ADD_FAILURE() << *mismatch;
    }
    expect_normal_end();
}

// Rows of widths that are not a multiple of 4 pixels end in fill bytes; any mismatch with the
// unpack alignment would shear the picture and shift its channels from row to row.
using SceneWidthTest = SceneRowTest<std::tuple<GlDriver, int>>;

TEST_P(SceneWidthTest, ColumnsLineUpInEveryRow) {
    const int width = std::get<1>(GetParam());
    const int height = 6;
    const auto red_at = [width](double column) { return 40.0 + 200.0 * column / (width - 1); };
    std::vector<std::uint8_t> rgb;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            rgb.insert(rgb.end(),
                       {static_cast<std::uint8_t>(std::lround(red_at(column))), 200, 50});
        }
    }
    const SceneDir dir(bmp_writer::file(width, height, rgb));
    ASSERT_NO_FATAL_FAILURE(start_in(dir.path()));
    const Screenshot shot = run->screenshot_when(square_drawn, 5s);
    const SquareRect square = square_in(800, 600);
    // Linear filtering of a linear ramp gives the ramp itself between the outer texel centres.
    const double texelPixels = 640.0 / width;
    for (int y = square.top + 45; y < square.bottom - 45; y += 17) {
        for (int x = square.left + static_cast<int>(texelPixels) + 1;
             x < square.right - static_cast<int>(texelPixels) - 1; x += 7) {
            const double column = (x + 0.5 - square.left) / texelPixels - 0.5;
            const Rgb expected{static_cast<int>(std::lround(red_at(column))), 200, 50};
            const Rgb observed = shot.at(x, y);
            ASSERT_TRUE(colours_match(observed, expected, 3))
                << "width " << width << " at (" << x << ", " << y << "): expected "
                << describe(expected) << ", observed " << describe(observed);
        }
    }
    expect_normal_end();
}

INSTANTIATE_TEST_SUITE_P(Drivers, SceneWidthTest,
                         ::testing::Combine(::testing::ValuesIn(gl_drivers()),
                                            ::testing::Values(3, 5, 127)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "Width" +
                                    std::to_string(std::get<1>(info.param));
                         });

INSTANTIATE_TEST_SUITE_P(Drivers, SceneTest, ::testing::ValuesIn(gl_drivers()), driver_row_name);

} // namespace
