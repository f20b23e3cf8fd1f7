// The picture on screen: the built program draws, the X server's copy of its window is read
// back, and regions are probed against what the picture file says should be there.
#include "image/BitmapImage.h"
#include "tests/support/program_run.h"
#include "tools/bmp_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>

namespace {

using namespace std::chrono_literals;

const std::string dataDir = QUILLMOSS_DATA_DIR;

// Where the square lands in a window of the given size, in screenshot pixels (top row 0): the
// vertex table puts its corners at -0.8 and 0.8, a tenth of the way in from every edge.
struct SquareRect {
    int left, top, right, bottom; // right and bottom exclusive
};

SquareRect square_in(int width, int height) {
    return {width / 10, height / 10, width - width / 10, height - height / 10};
}

// A picture as the program must show it: the buffer's first row along the lower edge.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // first row of the file first

    Rgb texel(int column, int row) const {
        column = ((column % width) + width) % width; // GL_REPEAT
        row = ((row % height) + height) % height;
        const std::size_t at = (static_cast<std::size_t>(row) * width + column) * 3;
        return {rgb[at], rgb[at + 1], rgb[at + 2]};
    }
};

Picture load_picture(const std::string& path) {
    BitmapImage image;
    EXPECT_TRUE(image.ReadBmpFile(path.c_str()));
    Picture picture{image.GetNumColumns(), image.GetNumRows(), {}};
    const std::int64_t stride = BitmapImage::Stride(picture.width);
    for (int row = 0; row < picture.height; ++row) {
        const std::uint8_t* start = image.GetImageData() + row * stride;
        picture.rgb.insert(picture.rgb.end(), start, start + 3 * picture.width);
    }
    return picture;
}

// Compares the square's pixels on a grid with the picture. Filtering blends neighbouring
// texels, so each sample must lie within the channel range of the texels around the point the
// pixel's centre maps to, give or take the slack.
std::optional<std::string> probe_picture(const RgbImage& shot, const SquareRect& square,
                                         const Picture& picture, int gridColumns, int gridRows,
                                         double texelRadius, int slack) {
    const double squareWidth = square.right - square.left;
    const double squareHeight = square.bottom - square.top;
    for (int gy = 0; gy < gridRows; ++gy) {
        for (int gx = 0; gx < gridColumns; ++gx) {
            const int x = square.left + static_cast<int>((gx + 0.5) * squareWidth / gridColumns);
            const int y = square.top + static_cast<int>((gy + 0.5) * squareHeight / gridRows);
            const double s = (x + 0.5 - square.left) / squareWidth;
            const double t = (square.bottom - (y + 0.5)) / squareHeight; // 0 at the lower edge
            const double u = s * picture.width - 0.5;
            const double v = t * picture.height - 0.5;
            Rgb low{255, 255, 255};
            Rgb high{0, 0, 0};
            for (int row = static_cast<int>(std::floor(v - texelRadius));
                 row <= static_cast<int>(std::ceil(v + texelRadius)); ++row) {
                for (int column = static_cast<int>(std::floor(u - texelRadius));
                     column <= static_cast<int>(std::ceil(u + texelRadius)); ++column) {
                    const Rgb c = picture.texel(column, row);
                    low = {std::min(low.r, c.r), std::min(low.g, c.g), std::min(low.b, c.b)};
                    high = {std::max(high.r, c.r), std::max(high.g, c.g), std::max(high.b, c.b)};
                }
            }
            const Rgb observed = shot.at(x, y);
            const auto within = [slack](int value, int lowest, int highest) {
                return value >= lowest - slack && value <= highest + slack;
            };
            if (!within(observed.r, low.r, high.r) || !within(observed.g, low.g, high.g) ||
                !within(observed.b, low.b, high.b)) {
                return "at (" + std::to_string(x) + ", " + std::to_string(y) + "): expected " +
                       describe(low) + " to " + describe(high) + ", observed " + describe(observed);
            }
        }
    }
    return std::nullopt;
}

// Black everywhere outside the square, and no black pixel along its four edges, so that its
// extent is right to the pixel (the pictures used here have no black in them).
std::optional<std::string> probe_square_extent(const RgbImage& shot, const SquareRect& square) {
    const Rgb black{0, 0, 0};
    const SquareRect outside[] = {{0, 0, shot.width, square.top},
                                  {0, square.bottom, shot.width, shot.height},
                                  {0, square.top, square.left, square.bottom},
                                  {square.right, square.top, shot.width, square.bottom}};
    for (const SquareRect& band : outside) {
        if (auto mismatch =
                probe_rect(shot, band.left, band.top, band.right, band.bottom, black, 0)) {
            return "outside the square " + *mismatch;
        }
    }
    for (int x = square.left; x < square.right; ++x) {
        for (int y : {square.top, square.bottom - 1}) {
            if (colours_match(shot.at(x, y), black, 0)) {
                return "black edge pixel at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        }
    }
    for (int y = square.top; y < square.bottom; ++y) {
        for (int x : {square.left, square.right - 1}) {
            if (colours_match(shot.at(x, y), black, 0)) {
                return "black edge pixel at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        }
    }
    return std::nullopt;
}

bool drawn(const RgbImage& shot) {
    const SquareRect square = square_in(shot.width, shot.height);
    return !probe_square_extent(shot, square).has_value();
}

// A working directory with the project's shaders and, unless absent, the given picture.
class SceneDir {
  public:
    SceneDir(const std::string& bmpContent, const std::string& shaderContent = "") {
        dir.write_file("Quillmoss.glsl", shaderContent.empty()
                                             ? read_whole_file(dataDir + "/Quillmoss.glsl")
                                             : shaderContent);
        if (!bmpContent.empty()) {
            dir.write_file("RedLeavesTexture.bmp", bmpContent);
        }
    }
    const std::string& path() const { return dir.path(); }

  private:
    TempDir dir;
};

std::unique_ptr<ProgramRun> start_in(const std::string& workingDir) {
    ProgramRun::Options options;
    options.argv = {QUILLMOSS_BINARY};
    options.workingDir = workingDir;
    auto run = std::make_unique<ProgramRun>(options);
    EXPECT_FALSE(run->window().empty()) << run->process().stderr_text();
    return run;
}

void expect_normal_end(ProgramRun& run, const std::string& stdoutAfterStartup = "",
                       const std::string& expectedStderr = "") {
    ASSERT_TRUE(run.close_with_escape(10s));
    EXPECT_EQ(run.process().exit_status(), 0);
    EXPECT_TRUE(std::regex_match(run.process().stdout_text(),
                                 std::regex(startupLinesPattern + stdoutAfterStartup)))
        << run.process().stdout_text();
    EXPECT_EQ(run.process().stderr_text(), expectedStderr);
}

// The default picture, exactly in the square of a window of the given size.
void expect_default_picture(const RgbImage& shot, int width, int height, double texelRadius,
                            int slack) {
    ASSERT_EQ(shot.width, width);
    ASSERT_EQ(shot.height, height);
    const SquareRect square = square_in(width, height);
    if (auto mismatch = probe_square_extent(shot, square)) {
        ADD_FAILURE() << *mismatch;
    }
    const Picture picture = load_picture(dataDir + "/RedLeavesTexture.bmp");
    if (auto mismatch = probe_picture(shot, square, picture, 32, 24, texelRadius, slack)) {
        ADD_FAILURE() << "picture " << *mismatch;
    }
}

TEST(Scene, DefaultDataShowsThePictureInTheSquare) {
    auto run = start_in(dataDir);
    const RgbImage shot = run->screenshot_when(drawn, 5s);
    EXPECT_EQ(square_in(800, 600).left, 80);
    EXPECT_EQ(square_in(800, 600).top, 60);
    expect_default_picture(shot, 800, 600, 1.5, 6);
    expect_normal_end(*run);
}

TEST(Scene, ResizeMovesTheSquareToTheNewViewport) {
    auto run = start_in(dataDir);
    run->screenshot_when(drawn, 5s);
    ASSERT_EQ(run->x_server().run({"xdotool", "windowsize", run->window(), "400", "300"}), 0);
    const RgbImage shot = run->screenshot_when(
        [](const RgbImage& s) { return s.width == 400 && s.height == 300 && drawn(s); }, 5s);
    // Minified now, so the mipmaps blend a wider neighbourhood.
    expect_default_picture(shot, 400, 300, 2.5, 8);
    expect_normal_end(*run);
}

std::vector<std::uint8_t> quadrants(int size, Rgb lowerLeft, Rgb lowerRight, Rgb upperLeft,
                                    Rgb upperRight) {
    std::vector<std::uint8_t> rgb;
    for (int row = 0; row < size; ++row) { // the file's first row is the lowest
        for (int column = 0; column < size; ++column) {
            const bool upper = row >= size / 2;
            const bool right = column >= size / 2;
            const Rgb c =
                upper ? (right ? upperRight : upperLeft) : (right ? lowerRight : lowerLeft);
            rgb.insert(rgb.end(), {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                                   static_cast<std::uint8_t>(c.b)});
        }
    }
    return rgb;
}

TEST(Scene, PictureStandsUprightAndUnmirrored) {
    const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, white{255, 255, 255};
    const SceneDir dir(bmp_writer::file(64, 64, quadrants(64, red, green, blue, white)));
    auto run = start_in(dir.path());
    const RgbImage shot = run->screenshot_when(drawn, 5s);
    // Quadrant interiors, clear of the seams and of the blending across the square's edges.
    struct Region {
        const char* name;
        SquareRect rect;
        Rgb colour;
    };
    const Region regions[] = {{"lower left", {100, 320, 380, 520}, red},
                              {"lower right", {420, 320, 700, 520}, green},
                              {"upper left", {100, 80, 380, 280}, blue},
                              {"upper right", {420, 80, 700, 280}, white}};
    for (const Region& region : regions) {
        const SquareRect& r = region.rect;
        if (auto mismatch = probe_rect(shot, r.left, r.top, r.right, r.bottom, region.colour, 2)) {
            ADD_FAILURE() << region.name << " quadrant " << *mismatch;
        }
    }
    expect_normal_end(*run);
}

TEST(Scene, UniformPictureFillsTheSquareWithoutAGap) {
    const int size = 4;
    std::vector<std::uint8_t> rgb;
    for (int i = 0; i < size * size; ++i) {
        rgb.insert(rgb.end(), {230, 120, 30});
    }
    const SceneDir dir(bmp_writer::file(size, size, rgb));
    auto run = start_in(dir.path());
    const RgbImage shot = run->screenshot_when(drawn, 5s);
    const SquareRect square = square_in(800, 600);
    if (auto mismatch = probe_square_extent(shot, square)) {
        ADD_FAILURE() << *mismatch;
    }
    if (auto mismatch = probe_rect(shot, square.left, square.top, square.right, square.bottom,
                                   {230, 120, 30}, 1)) {
        ADD_FAILURE() << "inside the square " << *mismatch;
    }
    expect_normal_end(*run);
}

// Rows of widths that are not a multiple of 4 pixels end in fill bytes; any mismatch with the
// unpack alignment would shear the picture and shift its channels from row to row.
class SceneWidthTest : public ::testing::TestWithParam<int> {};

TEST_P(SceneWidthTest, ColumnsLineUpInEveryRow) {
    const int width = GetParam();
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
    auto run = start_in(dir.path());
    const RgbImage shot = run->screenshot_when(drawn, 5s);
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
    expect_normal_end(*run);
}

INSTANTIATE_TEST_SUITE_P(Widths, SceneWidthTest, ::testing::Values(3, 5, 127));

TEST(SceneFailure, MissingPictureStillRunsAndEndsNormally) {
    const SceneDir dir("");
    auto run = start_in(dir.path());
    ASSERT_FALSE(run->window().empty());
    EXPECT_FALSE(run->process().wait_for_exit(500ms)) << "the frame loop did not start";
    expect_normal_end(*run, "", "Unable to open file: RedLeavesTexture.bmp\n");
}

TEST(SceneFailure, BrokenShaderIsReportedAndTheProgramCarriesOn) {
    std::string shaders = read_whole_file(dataDir + "/Quillmoss.glsl");
    const std::string call = "texture(theTextureMap, texCoord).rgb";
    shaders.replace(shaders.find(call), call.size(), "texture(theTextureMap, texCoord).rgbx");
    const SceneDir dir(read_whole_file(dataDir + "/RedLeavesTexture.bmp"), shaders);
    auto run = start_in(dir.path());
    ASSERT_FALSE(run->window().empty());
    EXPECT_FALSE(run->process().wait_for_exit(500ms)) << "the frame loop did not start";
    ASSERT_TRUE(run->close_with_escape(10s));
    EXPECT_EQ(run->process().exit_status(), 0);
    // Asking program 0 for the sampler's location is the one error this driver raises.
    EXPECT_TRUE(std::regex_match(
        run->process().stdout_text(),
        std::regex(std::string(startupLinesPattern) + "OpenGL ERROR: GL_INVALID_VALUE\\.\n")))
        << run->process().stdout_text();
    EXPECT_TRUE(std::regex_match(
        run->process().stderr_text(),
        std::regex("GlShaderMgr compilation::Shader compilation failed!\n[^]*rgbx[^]*\n"
                   "    Above error from compiling SquareFragment\\.\n")))
        << run->process().stderr_text();
}

} // namespace
