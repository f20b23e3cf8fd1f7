// A header that claims far more than the file holds costs no more than the file does.
#include "tests/image/child_read.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr long claimCostLimitKiB = 8 * 1024;

// What an allocation of the size costs in peak memory when nothing touches it, in a fresh
// child: next to nothing natively, but user-mode qemu 7.2 keeps flags for every page.
long untouched_allocation_cost_kib(std::size_t bytes) {
    const ChildOutcome outcome = run_in_child([bytes] {
        const long before = max_rss_kib();
        void* volatile untouched = std::malloc(bytes); // volatile, so that it is kept
        const long cost = max_rss_kib() - before;
        std::free(untouched);
        return std::to_string(cost);
    });
    return std::atol(outcome.report.c_str());
}

TEST(HostileHeader, ClaimCostsNoMoreThanTheFileHolds) {
    TempDir dir;
    const std::string path = dir.write_file("claim.bmp", header_only(100000, 50000));
    const ChildRead read = read_in_child(path, false);
    std::printf("54-byte file claiming 100000 x 50000: %.2f ms, peak memory grew %ld KiB\n",
                read.milliseconds, read.maxRssGrowthKiB);
    if (read.maxRssGrowthKiB >= claimCostLimitKiB) {
        const long untouchedCost = untouched_allocation_cost_kib(std::size_t{100000} * 50000 * 3);
        if (untouchedCost >= claimCostLimitKiB) {
            GTEST_SKIP() << "an untouched allocation of that size alone costs " << untouchedCost
                         << " KiB here, as under user-mode qemu 7.2";
        }
    }
    if (read.errorCode == BitmapImage::MemoryError) {
        EXPECT_EQ(read.messages, "Unable to allocate memory for 50000 x 100000 buffer.\n");
    } else {
        EXPECT_EQ(read.errorCode, BitmapImage::EofError);
        EXPECT_EQ(read.messages, "Premature end of file: " + path + ".\n");
    }
    EXPECT_LT(read.maxRssGrowthKiB, claimCostLimitKiB)
        << "the reader wrote memory the file never filled";
}

} // namespace
