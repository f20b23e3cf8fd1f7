/*
 * Feeds bitmap files made in memory to BitmapImage and checks the return value, the printed
 * message and the state the image is left in. A table pairs file contents with outcomes, and one
 * parameterised test writes each content to a temporary folder and reads it back. Further tests
 * cover paths that cannot be opened, several reads into one image, and a file cut at every length.
 * Throughout, a failed read must leave a 0 by 0 image with an empty buffer and its error code set.
 */
#include "image/BitmapImage.h"
#include "tests/image/bmp_fixtures.h"
#include "tests/image/reference_bmp_reader.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unreadable_files.h"
#include "tools/bmp_writer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace bmp_fixtures;

// The content of one file and what reading it must give. The defaults describe an image without
// pixels, as a failed read leaves it.
struct ReadCase {
    std::string name;
    std::string content;
    BitmapImage::ErrorCode errorCode;
    int numRows = 0;
    int numColumns = 0;
    Bytes buffer;
};

// GoogleTest prints the parameter of a failing test through this; without it, the output would be
// a dump of the object's bytes.
std::ostream& operator<<(std::ostream& out, const ReadCase& c) {
    return out << c.name;
}

// The file and the expected buffer come from the same pattern, so they cannot drift apart.
// pixelsAfter is added to the file only, which makes the case demand that the reader ignores it.
ReadCase good(const std::string& name, const Header& header, const std::string& pixelsAfter = "") {
    const Bytes rgb = test_pattern(header.width, header.height);
    return {name,
            file_with_fill(header, rgb) + pixelsAfter,
            BitmapImage::NoError,
            header.height,
            header.width,
            expected_buffer(header.width, header.height, rgb)};
}

ReadCase refused(const std::string& name, const std::string& content,
                 BitmapImage::ErrorCode code = BitmapImage::FormatError) {
    return {name, content, code, 0, 0, {}};
}

// The header is taken by value, so the caller's stays as it was and one base header can serve many
// cases.
Header with(Header header, void (*change)(Header&)) {
    change(header);
    return header;
}

std::vector<ReadCase> read_cases() {
    const Header small = header_for(3, 2);
    const std::string smallFile = file_with_fill(small, test_pattern(3, 2));
    // The small file has a 54-byte header and two rows of 9 colour bytes and 3 fill bytes, 78
    // bytes in all. Refused cases that keep the pixels, from substr(54), differ from a good file
    // in one header field only. Those with a header alone show that a bad field is reported as
    // FormatError before the missing pixels can give EofError. The huge claim is within both
    // limits, yet stands for 300000 * 50000 = 15,000,000,000 bytes, so only the missing body may
    // stop it.
    std::vector<ReadCase> cases = {
        good("OneColumnStrideFour", header_for(1, 2)),
        good("TwoColumnsStrideEight", header_for(2, 2)),
        good("ThreeColumnsStrideTwelve", header_for(3, 2)),
        good("FourColumnsWithoutFill", header_for(4, 2)),
        good("FiveColumnsManyRows", header_for(5, 7)),
        good("WidthAtTheLimit", header_for(100000, 1)),
        good("HeightAtTheLimit", header_for(1, 100000)),
        good("TrailingBytesIgnored", small, "trailing bytes"),
        good("ShortInfoHeaderReadsNoCompression",
             with(small, [](Header& h) { h.infoSize = 12, h.pixelOffset = 30; })),
        good("ShortInfoHeaderWithOffsetZeroStartsAtThirty",
             with(small, [](Header& h) { h.infoSize = 12, h.pixelOffset = 0; })),
        good("OffsetZeroStartsAtThirtyFour", with(small, [](Header& h) { h.pixelOffset = 0; })),
        good("OffsetBeyondTheHeadersIsSkipped", with(small, [](Header& h) { h.pixelOffset = 70; })),
        refused("WidthZero", file_with_fill(with(small, [](Header& h) { h.width = 0; }), {})),
        refused("WidthNegative",
                bmp_writer::header_bytes(with(small, [](Header& h) { h.width = -3; }))),
        refused("WidthOverTheLimit",
                bmp_writer::header_bytes(with(small, [](Header& h) { h.width = 100001; }))),
        refused("HeightZero",
                bmp_writer::header_bytes(with(small, [](Header& h) { h.height = 0; }))),
        refused("HeightNegativeTopDown",
                bmp_writer::header_bytes(with(small, [](Header& h) { h.height = -2; })) +
                    smallFile.substr(54)),
        refused("HeightOverTheLimit",
                bmp_writer::header_bytes(with(small, [](Header& h) { h.height = 100001; }))),
        refused("EightBitsPerPixel",
                bmp_writer::header_bytes(with(small, [](Header& h) { h.bitsPerPixel = 8; })) +
                    smallFile.substr(54)),
        refused("ThirtyTwoBitsPerPixel",
                bmp_writer::header_bytes(with(small, [](Header& h) { h.bitsPerPixel = 32; })) +
                    smallFile.substr(54)),
        refused("CompressionNotZero",
                bmp_writer::header_bytes(with(small, [](Header& h) { h.compression = 1; })) +
                    smallFile.substr(54)),
        refused("WrongSignature", "BN" + smallFile.substr(2)),
        refused("EmptyFile", ""),
        refused("CutInsideTheHeader", smallFile.substr(0, 26)),
        refused("CutInsideTheCompressionField", smallFile.substr(0, 32)),
        refused("CutBeforeThePixelOffset", smallFile.substr(0, 50)),
        refused("CutAtThePixelOffset", smallFile.substr(0, 54), BitmapImage::EofError),
        refused("OneByteShort", smallFile.substr(0, smallFile.size() - 1), BitmapImage::EofError),
        refused("HugeClaimOnAnEmptyBody", bmp_writer::header_bytes(header_for(100000, 50000)),
                BitmapImage::EofError),
    };
    // A short info header leaves a non-zero "compression" field unread: it is pixel data.
    Header shortInfo = with(small, [](Header& h) { h.infoSize = 12, h.pixelOffset = 30; });
    std::string content = file_with_fill(shortInfo, test_pattern(3, 2));
    // With the pixel offset at 30 this is the first pixel byte. A reader that took it for the
    // compression field would find a value other than 0 and refuse the file.
    content[30] = '\x01';
    // The expected pixels get the same change. The file stores blue first and this array red
    // first, so byte 30 of the file matches index 2 here.
    Bytes rgb = test_pattern(3, 2);
    rgb[2] = 0x01; // the first pixel's blue channel
    // Built by hand because good() would make the file from the unchanged pattern.
    cases.push_back({"ShortInfoHeaderFieldAtThirtyIsPixelData", content, BitmapImage::NoError, 2, 3,
                     expected_buffer(3, 2, rgb)});
    return cases;
}

// The texts are compared whole: the open failure has no full stop after the path, the other two
// have one. NoError falls to the default, so a successful read must print nothing.
std::string expected_message(BitmapImage::ErrorCode code, const std::string& path) {
    switch (code) {
    case BitmapImage::OpenError:
        return "Unable to open file: " + path + "\n";
    case BitmapImage::FormatError:
        return "Not a valid 24-bit, BI_RGB, bitmap file: " + path + ".\n";
    case BitmapImage::EofError:
        return "Premature end of file: " + path + ".\n";
    default:
        return "";
    }
}

class ReadBmpFileTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadBmpFileTest, GivesResultCodeDimensionsBytesAndMessage) {
    const ReadCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.write_file("picture.bmp", c.content);
    BitmapImage image;
    const ReadOutcome outcome = read_into(image, path);
    EXPECT_EQ(outcome.result, c.errorCode == BitmapImage::NoError);
    EXPECT_EQ(outcome.messages, expected_message(c.errorCode, path));
    // Checked after failures as well, so pixels or dimensions left by a half-finished read are
    // caught.
    expect_image(image, c.errorCode, c.numRows, c.numColumns, c.buffer);
}

// GoogleTest accepts only letters, digits and underscores in these names and needs each to be
// unique, which a new case must respect.
INSTANTIATE_TEST_SUITE_P(Fixtures, ReadBmpFileTest, ::testing::ValuesIn(read_cases()),
                         [](const auto& info) { return info.param.name; });

// An image that was never read also reports NoError, so that code alone does not mean there is a
// picture.
TEST(ReadBmpFile, NewImageIsEmpty) {
    const BitmapImage image;
    expect_image(image, BitmapImage::NoError, 0, 0, {});
}

// Names under which no file can be read give the open failure.
class UnreadableFileTest : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableFileTest, IsAnOpenError) {
    TempDir dir;
    const std::string path = dir.path() + "/picture.bmp";
    GetParam().make(path);
    BitmapImage image;
    const ReadOutcome outcome = read_into(image, path);
    EXPECT_FALSE(outcome.result);
    EXPECT_EQ(outcome.messages, expected_message(BitmapImage::OpenError, path));
    expect_image(image, BitmapImage::OpenError, 0, 0, {});
}

INSTANTIATE_TEST_SUITE_P(Names, UnreadableFileTest, ::testing::ValuesIn(unreadableCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each failing read follows a good one into the same image, so any rows, columns or bytes kept
// from the 3 by 2 picture would show.
TEST(ReadBmpFile, SecondReadReplacesTheFirst) {
    TempDir dir;
    const Bytes rgb = test_pattern(3, 2);
    const std::string file = bmp_writer::file(3, 2, rgb);
    const std::string goodPath = dir.write_file("good.bmp", file);
    const std::string otherPath = dir.write_file("other.bmp", bmp_writer::file(1, 1, {1, 2, 3}));
    const std::string cutPath = dir.write_file("cut.bmp", file.substr(0, file.size() - 1));

    BitmapImage image;
    ASSERT_TRUE(read_into(image, goodPath).result);
    EXPECT_FALSE(read_into(image, cutPath).result);
    expect_image(image, BitmapImage::EofError, 0, 0, {});
    ASSERT_TRUE(read_into(image, goodPath).result);
    EXPECT_FALSE(read_into(image, dir.path() + "/absent.bmp").result);
    expect_image(image, BitmapImage::OpenError, 0, 0, {});
    ASSERT_TRUE(read_into(image, goodPath).result);
    ASSERT_TRUE(read_into(image, otherPath).result);
    // The smaller picture must also shrink the buffer: one pixel takes 3 colour bytes and 1 fill
    // byte, 4 in place of 24.
    expect_image(image, BitmapImage::NoError, 1, 1, {1, 2, 3, 0});
}

TEST(ReadBmpFile, EveryTruncationGivesTheOutcomeTheRulesPredict) {
    TempDir dir;
    const Bytes rgb = test_pattern(3, 2);
    const std::string file = file_with_fill(header_for(3, 2), rgb);
    // The whole file is the last length tried. Of its 78 bytes, lengths 0 to 53 cut the header and
    // give FormatError, 54 to 77 cut the pixels and give EofError, and 78 succeeds.
    for (std::size_t length = 0; length <= file.size(); ++length) {
        SCOPED_TRACE("cut at " + std::to_string(length) + " of " + std::to_string(file.size()));
        const std::string path = dir.write_file("cut.bmp", file.substr(0, length));
        const BitmapImage::ErrorCode expected = length < 54            ? BitmapImage::FormatError
                                                : length < file.size() ? BitmapImage::EofError
                                                                       : BitmapImage::NoError;
        BitmapImage image;
        const ReadOutcome outcome = read_into(image, path);
        EXPECT_EQ(outcome.messages, expected_message(expected, path));
        if (expected == BitmapImage::NoError) {
            expect_image(image, expected, 2, 3, expected_buffer(3, 2, rgb));
        } else {
            expect_image(image, expected, 0, 0, {});
        }
        // The second reader is held to the same rule, so a mistake in either reader shows up by
        // itself.
        EXPECT_EQ(reference_read_bmp(path).errorCode, expected) << "the model disagrees";
    }
}

} // namespace
