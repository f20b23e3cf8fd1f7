// The public BMP test suite beside the project, when it is there: every file either loads with
// exactly the reference decode's pixels or is refused as the rules say.
#include "image/BitmapImage.h"
#include "tests/image/reference_bmp_reader.h"
#include "tests/support/ppm_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path suiteDir = QUILLMOSS_BMP_SUITE_DIR;

// Directory iteration has no set order, so the sort makes the files come in the same order on each
// run. A missing group folder makes the iterator throw, and the test's check for the suite covers
// only the top folder.
std::vector<fs::path> suite_files() {
    std::vector<fs::path> files;
    for (const char* group : {"g", "q", "b"}) {
        for (const auto& entry : fs::directory_iterator(suiteDir / group)) {
            if (entry.path().extension() == ".bmp") {
                files.push_back(entry.path());
            }
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(BmpSuite, EveryFileLoadsExactlyOrIsRefusedByTheRules) {
    if (!fs::is_directory(suiteDir)) {
        GTEST_SKIP() << "no BMP test suite at " << suiteDir;
    }
    // Named by group folder and file name, as the loop builds its names. The list is compared as a
    // whole at the end, so a file wrongly refused fails the test just as one wrongly accepted
    // does, even where both readers agree on it.
    const std::set<std::string> acceptable = {"g/rgb24.bmp",         "g/rgb24pal.bmp",
                                              "q/rgb24largepal.bmp", "q/rgb24lprof.bmp",
                                              "q/rgb24prof.bmp",     "q/rgb24prof2.bmp"};
    const Screenshot reference = read_ppm((suiteDir / "rgb24-reference.ppm").string());
    std::set<std::string> accepted;
    for (const fs::path& file : suite_files()) {
        const std::string name =
            file.parent_path().filename().string() + "/" + file.filename().string();
        SCOPED_TRACE(name);
        BitmapImage image;
        testing::internal::CaptureStderr();
        const bool result = image.ReadBmpFile(file.string().c_str());
        const std::string messages = testing::internal::GetCapturedStderr();
        const ReferenceOutcome expected = reference_read_bmp(file.string());
        EXPECT_EQ(image.GetErrorCode(), expected.errorCode);
        EXPECT_EQ(result, expected.errorCode == BitmapImage::NoError);
        // A read prints something exactly when it fails.
        EXPECT_EQ(messages.empty(), result) << messages;
        if (!result) {
            EXPECT_EQ(image.GetImageData(), nullptr);
            continue;
        }
        // Entered before the pixel checks, so that the file skipped below still counts as
        // accepted.
        accepted.insert(name);
        // The stride counts a row's fill bytes too; 64 bits wide, it keeps the products with row
        // numbers from overflowing an int.
        const std::int64_t stride = BitmapImage::Stride(image.GetNumColumns());
        const std::vector<std::uint8_t> buffer(image.GetImageData(),
                                               image.GetImageData() + image.GetNumRows() * stride);
        // Covers the fill bytes as well, which the plain reader sets to zero.
        EXPECT_EQ(buffer, expected.pixels);
        if (name == "q/rgb24prof2.bmp") {
            continue; // the file holds other pixel values than the reference decode
        }
        // Fatal on a mismatch, since the row offsets below are only valid when both pictures have
        // the same size.
        ASSERT_EQ(image.GetNumColumns(), reference.width);
        ASSERT_EQ(image.GetNumRows(), reference.height);
        for (int row = 0; row < image.GetNumRows(); ++row) {
            // The file stores the lowest row first; the reference has the top row first.
            const auto fileRow = buffer.begin() + row * stride;
            // In a picture 64 rows high, row 0 is held against reference row 63, and row 63
            // against row 0.
            const auto topRow = reference.pixels.begin() +
                                std::ptrdiff_t{3} * reference.width * (reference.height - 1 - row);
            ASSERT_TRUE(std::equal(fileRow, fileRow + 3 * reference.width, topRow))
                << "row " << row;
        }
    }
    EXPECT_EQ(accepted, acceptable);
}

} // namespace
