// The README's conversion of one's own picture, run as it stands there on the pictures that the
// program refuses as they are, a PNG and a BMP of 32 bits a pixel with an alpha channel: the
// program shows the converted picture as it shows the default one, and says nothing on standard
// error.
#include "tests/app/readme_example.h"
#include "tests/app/scene_dir.h"
#include "tests/support/missing_tools.h"
#include "tests/support/picture_probes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace {

// The name of the user's picture in the README's command.
const std::string readmeInput = "your-picture.png";

struct OwnPicture {
    const char* name;
    const char* file;   // the user's picture, in place of readmeInput
    const char* makeIt; // a shell command that makes it from the default picture, $0
    std::size_t bitsAt; // where the file says its bits a pixel, if it is a BMP
    std::uint16_t bits; // and how many
};

std::ostream& operator<<(std::ostream& out, const OwnPicture& picture) {
    return out << picture.name;
}

const OwnPicture ownPictures[] = {
    {"Png", "your-picture.png", "bmptopnm \"$0\" 2>/dev/null | pnmtopng >your-picture.png", 0, 0},
    // As image editors write them: a version 5 header and an alpha channel.
    {"Bmp32Bits", "your-picture.bmp",
     "convert \"$0\" -alpha set -define bmp:format=bmp4 BMP:your-picture.bmp", 28, 32},
};

class ReadmePictureTest : public ::testing::TestWithParam<OwnPicture> {};

TEST_P(ReadmePictureTest, ConvertedAsTheReadmeSaysItShows) {
    if (const auto reason = missing_tools({"convert", "bmptopnm", "pnmtopng"})) {
        GTEST_SKIP() << *reason;
    }
    std::string command = readme_block_after("<!-- picture conversion -->");
    ASSERT_NE(command.find(readmeInput), std::string::npos) << "no conversion in the README";
    command.replace(command.find(readmeInput), readmeInput.size(), GetParam().file);

    const TempDir dir;
    const std::string picture = dataDir + "/RedLeavesTexture.bmp";
    ASSERT_EQ(run_command({"sh", "-c", "cd \"$1\" && sh -c \"$2\" \"$3\"", "sh", dir.path(),
                           GetParam().makeIt, picture}),
              0);
    const std::string own = read_whole_file(dir.path() + "/" + GetParam().file);
    if (GetParam().bitsAt != 0) {
        ASSERT_GT(own.size(), GetParam().bitsAt + 1);
        EXPECT_EQ(static_cast<std::uint8_t>(own[GetParam().bitsAt]), GetParam().bits)
            << "the user's picture is not of the bits a pixel that the case is about";
    }
    std::string said;
    ASSERT_EQ(
        run_command({"sh", "-c", "cd \"$1\" && sh -ec \"$2\" 2>&1", "sh", dir.path(), command},
                    &said),
        0)
        << said;

    const SceneDir scene(read_whole_file(dir.path() + "/RedLeavesTexture.bmp"));
    const Picture expected = load_picture(picture);
    expect_example_shows(scene.path(), {}, [&expected](const Screenshot& shot) {
        return probe_picture(shot, expected, 1.5, 6);
    });
}

INSTANTIATE_TEST_SUITE_P(Readme, ReadmePictureTest, ::testing::ValuesIn(ownPictures),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
