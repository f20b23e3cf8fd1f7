// Headers that claim far more than the file holds, each read in a child process so that its
// memory limit and its memory use are its own.
#include "image/BitmapImage.h"
#include "tests/support/memory_limit.h"
#include "tests/support/temp_dir.h"
#include "tools/bmp_writer.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct ChildRead {
    int errorCode = -1;
    std::string messages;
    long maxRssGrowthKiB = 0;
    double milliseconds = 0;
    // Whether the address-space limit let through twice what it allows, as a user-mode
    // emulator's does.
    bool limitIgnored = false;
};

constexpr long claimCostLimitKiB = 8 * 1024;

long max_rss_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Reads the file in a child, optionally with its memory limited to grow by no more than 1 GiB,
// and reports back.
ChildRead read_in_child(const std::string& path, bool limited) {
    const ChildOutcome outcome = run_in_child([&] {
        if (limited && !limit_memory_growth(std::size_t{1} << 30)) {
            return memoryUnlimited;
        }
        const long rssBefore = max_rss_kib();
        const auto start = std::chrono::steady_clock::now();
        BitmapImage image;
        image.ReadBmpFile(path.c_str());
        const std::chrono::duration<double, std::milli> elapsed =
            std::chrono::steady_clock::now() - start;
        const bool empty = image.GetImageData() == nullptr && image.GetNumRows() == 0 &&
                           image.GetNumColumns() == 0;
        char report[96];
        std::snprintf(report, sizeof report, "%d %ld %f", empty ? image.GetErrorCode() : -2,
                      max_rss_kib() - rssBefore, elapsed.count());
        return std::string(report);
    });
    ChildRead result;
    EXPECT_TRUE(outcome.returned) << "the child did not come back, " << how_it_ended(outcome)
                                  << ": " << outcome.messages;
    result.messages = outcome.messages;
    result.limitIgnored = outcome.report == memoryUnlimited;
    std::sscanf(outcome.report.c_str(), "%d %ld %lf", &result.errorCode, &result.maxRssGrowthKiB,
                &result.milliseconds);
    return result;
}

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

std::string header_only(int width, int height) {
    bmp_writer::Header header;
    header.width = width;
    header.height = height;
    return bmp_writer::header_bytes(header);
}

TEST(HostileHeader, AllocationFailureIsReportedNotThrown) {
    TempDir dir;
    const std::string path = dir.write_file("huge.bmp", header_only(100000, 100000));
    const ChildRead read = read_in_child(path, true);
    if (read.limitIgnored) {
        GTEST_SKIP() << "the address-space limit limits nothing here, as under user-mode qemu";
    }
    EXPECT_EQ(read.errorCode, BitmapImage::MemoryError);
    EXPECT_EQ(read.messages, "Unable to allocate memory for 100000 x 100000 buffer.\n");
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
