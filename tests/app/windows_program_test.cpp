// The Windows build, unpacked from the zip archive of scripts/build-windows, under wine, whose
// OpenGL goes through the X server to Mesa's llvmpipe.
#include "tests/app/program_build.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string windowsBuild = QUILLMOSS_WINDOWS_BUILD;
const ProgramBuild windows =
    windows_build("Windows", windowsBuild.empty() ? "" : QUILLMOSS_WINDOWS_UNPACKED,
                  windowsBuild + "/wineprefix");

} // namespace

INSTANTIATE_TEST_SUITE_P(Wine, ProgramRunTest, ::testing::Values(windows), program_build_name);

namespace {

// An icon's pixels, four bytes a pixel in the order red, green, blue, alpha, top row first.
struct Icon {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// The icon of the size given among those of the window's _NET_WM_ICON, as xprop prints the
// property in numbers: width, height, then a 0xAARRGGBB number a pixel, for each icon. None
// (0 by 0) where the window has no such icon.
Icon window_icon(const std::string& printed, int size) {
    const std::size_t equals = printed.find('=');
    if (equals == std::string::npos) {
        return {};
    }
    std::istringstream numbers(printed.substr(equals + 1));
    std::vector<unsigned long> values;
    for (std::string number; std::getline(numbers, number, ',');) {
        values.push_back(std::stoul(number));
    }
    for (std::size_t at = 0; at + 2 <= values.size();) {
        const auto width = static_cast<int>(values[at]);
        const auto height = static_cast<int>(values[at + 1]);
        const std::size_t pixels = static_cast<std::size_t>(width) * height;
        if (width == size && height == size && at + 2 + pixels <= values.size()) {
            Icon icon{width, height, {}};
            for (std::size_t i = 0; i < pixels; ++i) {
                const unsigned long argb = values[at + 2 + i];
                for (int shift : {16, 8, 0, 24}) {
                    icon.rgba.push_back(static_cast<std::uint8_t>(argb >> shift));
                }
            }
            return icon;
        }
        at += 2 + pixels;
    }
    return {};
}

// A PNG file with its alpha channel, read through netpbm's pngtopam; none where it cannot be.
Icon png_icon(const std::string& path) {
    std::string pam;
    if (run_command({"pngtopam", "-alphapam", path}, &pam) != 0) {
        return {};
    }
    const std::size_t data = pam.find("ENDHDR\n");
    if (data == std::string::npos) {
        return {};
    }
    std::istringstream header(pam.substr(0, data));
    Icon icon;
    for (std::string word; header >> word;) {
        if (word == "WIDTH") {
            header >> icon.width;
        } else if (word == "HEIGHT") {
            header >> icon.height;
        }
    }
    icon.rgba.assign(pam.begin() + static_cast<long>(data + 7), pam.end());
    return icon;
}

// The first pixel of the window's icon that differs from the drawn one by more than the
// tolerance: in its alpha anywhere, in its colour where it is opaque enough to be seen.
std::optional<std::string> icon_mismatch(const Icon& shown, const Icon& drawn, int tolerance) {
    if (shown.width != drawn.width || shown.height != drawn.height ||
        shown.rgba.size() != drawn.rgba.size()) {
        return "the icon is " + std::to_string(shown.width) + "x" + std::to_string(shown.height) +
               ", the drawn one " + std::to_string(drawn.width) + "x" +
               std::to_string(drawn.height);
    }
    for (std::size_t i = 0; i < shown.rgba.size(); i += 4) {
        for (std::size_t channel = drawn.rgba[i + 3] >= 128 ? 0 : 3; channel < 4; ++channel) {
            if (std::abs(shown.rgba[i + channel] - drawn.rgba[i + channel]) > tolerance) {
                const auto pixel = static_cast<int>(i / 4);
                return "pixel (" + std::to_string(pixel % shown.width) + ", " +
                       std::to_string(pixel / shown.width) + "), channel " +
                       std::to_string(channel) + ": " + std::to_string(shown.rgba[i + channel]) +
                       " where the drawn icon has " + std::to_string(drawn.rgba[i + channel]);
            }
        }
    }
    return std::nullopt;
}

// Wine's scale, as Windows' display settings set it: the dots per inch of the user's desktop
// (96 for a scale of 1), which each program reads as it starts. The prefix's default returns
// when the object goes.
class WineScale {
  public:
    explicit WineScale(int dotsPerInch)
        : isSet(reg({"add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d",
                     std::to_string(dotsPerInch), "/f"}) == 0) {}
    ~WineScale() { reg({"delete", key, "/v", "LogPixels", "/f"}); }
    WineScale(const WineScale&) = delete;
    WineScale& operator=(const WineScale&) = delete;

    bool set() const { return isSet; }

  private:
    // Runs wine's reg, and waits for the wine session to end after it: a program started while
    // the session shuts down may find no desktop to make its windows on.
    static int reg(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"wine", "reg"});
        const int status = run_command(arguments, nullptr, windows.env);
        run_command({"wineserver", "--wait"}, nullptr, windows.env);
        return status;
    }

    static constexpr const char* key = "HKCU\\Control Panel\\Desktop";
    bool isSet;
};

// What the Windows build alone carries: the resources that Windows shows it by, and a window
// scaled by its monitor's scale, each seen under wine.
class WindowsProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (windows.folder.empty() || !std::filesystem::exists(windows.program)) {
            GTEST_SKIP() << "no Windows build to test; " << windows.builtBy << " makes one";
        }
    }

    void start() {
        ProgramRun::Options options;
        options.workingDir = windows.folder;
        options.windowTimeoutSeconds = 60;
        start_program(windows, options, run);
    }

    std::unique_ptr<ProgramRun> run;
};

// The window carries the executable's icon, as the task bar and Alt+Tab show it: wine puts the
// icon that GLFW gives the window's class into _NET_WM_ICON, at 32 and 16 pixels, where a window
// without one gets wine's own. The pixels are those that the build drew from the SVG.
TEST_F(WindowsProgramTest, WindowCarriesTheProgramsIcon) {
    ASSERT_NO_FATAL_FAILURE(start());
    std::string printed;
    ASSERT_EQ(run->x_server().run({"xprop", "-id", run->window(), "-f", "_NET_WM_ICON", "32c",
                                   "=$0+\n", "_NET_WM_ICON"},
                                  &printed),
              0);
    for (int size : {16, 32}) {
        const std::string drawn = windowsBuild + "/quillmoss/windows/icons/" +
                                  std::to_string(size) + "x" + std::to_string(size) +
                                  "/quillmoss.png";
        if (auto mismatch = icon_mismatch(window_icon(printed, size), png_icon(drawn), 2)) {
            ADD_FAILURE() << "the window's " << size << "x" << size << " icon: " << *mismatch;
        }
    }
    ASSERT_TRUE(run->x_server().press_key(run->window(), "Escape"));
    expect_clean_exit(run->process(), std::chrono::seconds(20), "", "", windows.asLines);
}

// On a display scaled by 1.5 (144 dots per inch), the window is 1200 by 900 pixels, as large as
// 800 by 600 is at a scale of 1 and on a Wayland desktop at 1.5, and it is drawn at that size:
// the square lies right to the pixel, its picture sharp. Without its scale to the monitor, it
// would be 800 by 600 pixels: two thirds as large.
TEST_F(WindowsProgramTest, ScaledDisplayScalesTheWindow) {
    const WineScale scale(144);
    ASSERT_TRUE(scale.set()) << "wine reg could not set the scale";
    ASSERT_NO_FATAL_FAILURE(start());
    const Screenshot shot = run->screenshot_when(
        [](const Screenshot& s) { return find_client_area(s, 1200, 900).has_value(); },
        std::chrono::seconds(30));
    const std::optional<Screenshot> clientArea = find_client_area(shot, 1200, 900);
    ASSERT_TRUE(clientArea.has_value())
        << "no 1200 by 900 client area with the square; the window is " << shot.width << " by "
        << shot.height;
    if (auto mismatch = probe_picture(
            *clientArea, load_picture(windows.folder + "/RedLeavesTexture.bmp"), 1.5, 6)) {
        ADD_FAILURE() << *mismatch;
    }
    ASSERT_TRUE(run->x_server().press_key(run->window(), "Escape"));
    expect_clean_exit(run->process(), std::chrono::seconds(20), "", "", windows.asLines);
}

} // namespace
