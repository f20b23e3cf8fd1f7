// The operating system's side of reading a picture, on each system the reader is built for.
#include "image/bmp_platform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

namespace {

TEST(PixelBuffer, IsAlignedToAPageAndHoldsWhatIsWritten) {
    for (const std::size_t size : {std::size_t{1}, std::size_t{4096}, std::size_t{1} << 20}) {
        std::uint8_t* buffer = allocate_pixel_buffer(size);
        ASSERT_NE(buffer, nullptr) << size << " bytes";
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer) % 4096, 0u) << size << " bytes";
        std::memset(buffer, 0xA5, size);
        EXPECT_EQ(buffer[size - 1], 0xA5);
        release_pixel_buffer(buffer);
    }
}

// The reader's allocation failure rests on this: a size that no system can give comes back
// as no buffer, and nothing is thrown.
TEST(PixelBuffer, SizeNoSystemCanGiveIsNoBuffer) {
    for (const std::size_t size : {std::numeric_limits<std::size_t>::max() / 2,
                                   std::numeric_limits<std::size_t>::max() - 8192}) {
        std::uint8_t* buffer = nullptr;
        EXPECT_NO_THROW(buffer = allocate_pixel_buffer(size));
        EXPECT_EQ(buffer, nullptr) << size << " bytes";
    }
}

} // namespace
