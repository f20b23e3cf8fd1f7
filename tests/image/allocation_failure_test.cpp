// A header that claims more than the memory there is: the allocation fails under an
// address-space limit, and the reader reports it rather than throwing.
#include "tests/image/child_read.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HostileHeader, AllocationFailureIsReportedNotThrown) {
    TempDir dir;
    const std::string path = dir.write_file("huge.bmp", header_only(100000, 100000));
    const ChildRead read = read_in_child(path, true);
    ASSERT_FALSE(read.limitIgnored) << "the address-space limit limits nothing here";
    EXPECT_EQ(read.errorCode, BitmapImage::MemoryError);
    EXPECT_EQ(read.messages, "Unable to allocate memory for 100000 x 100000 buffer.\n");
}

} // namespace
