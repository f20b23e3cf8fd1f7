// Reading a picture from a FIFO, which has no size to check a seek against.
#include "tests/image/bmp_fixtures.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <thread>

namespace {

using namespace bmp_fixtures;

TEST(ReadBmpFile, NonRegularFileSkipsByReading) {
    // A pipe cannot seek, so the bytes before the pixel offset are read and dropped.
    TempDir dir;
    const Bytes rgb = test_pattern(3, 2);
    Header header = header_for(3, 2);
    header.pixelOffset = 5000;
    const std::string path = dir.path() + "/fifo.bmp";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    const std::string content = file_with_fill(header, rgb);
    std::thread writer([&] {
        std::FILE* out = std::fopen(path.c_str(), "wb");
        std::fwrite(content.data(), 1, content.size(), out);
        std::fclose(out);
    });
    BitmapImage image;
    const ReadOutcome outcome = read_into(image, path);
    writer.join();
    EXPECT_TRUE(outcome.result) << outcome.messages;
    expect_image(image, BitmapImage::NoError, 2, 3, expected_buffer(3, 2, rgb));
}

} // namespace
