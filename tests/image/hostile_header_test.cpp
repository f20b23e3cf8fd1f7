// Headers that claim far more than the file holds, each read in a child process so that its
// memory limit and its memory use are its own.
#include "image/BitmapImage.h"
#include "tests/support/temp_dir.h"
#include "tools/bmp_writer.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define QUILLMOSS_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLMOSS_UNDER_ASAN 1
#endif
#endif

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

// Reads the file in a child, optionally under an address-space limit, and reports back.
ChildRead read_in_child(const std::string& path, rlim_t addressSpaceLimit) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        dup2(fds[1], 2); // the reader's messages
        int limitIgnored = 0;
        if (addressSpaceLimit != 0) {
            const rlimit limit{addressSpaceLimit, addressSpaceLimit};
            setrlimit(RLIMIT_AS, &limit);
            void* volatile beyond =
                std::malloc(2 * addressSpaceLimit); // volatile, so that it is kept
            limitIgnored = beyond != nullptr;
            std::free(beyond);
        }
        const long rssBefore = max_rss_kib();
        const auto start = std::chrono::steady_clock::now();
        BitmapImage image;
        image.ReadBmpFile(path.c_str());
        const std::chrono::duration<double, std::milli> elapsed =
            std::chrono::steady_clock::now() - start;
        const bool empty = image.GetImageData() == nullptr && image.GetNumRows() == 0 &&
                           image.GetNumColumns() == 0;
        // The outcome follows the messages on the same pipe, after a separator.
        std::fprintf(stderr, "\x1f%d %ld %f %d", empty ? image.GetErrorCode() : -2,
                     max_rss_kib() - rssBefore, elapsed.count(), limitIgnored);
        std::fflush(stderr);
        _exit(0);
    }
    close(fds[1]);
    std::string output;
    char buffer[512];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
        output.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ChildRead result;
    const std::size_t separator = output.find('\x1f');
    EXPECT_NE(separator, std::string::npos) << "the child died: " << output;
    if (separator != std::string::npos) {
        result.messages = output.substr(0, separator);
        int limitIgnored = 0;
        std::sscanf(output.c_str() + separator + 1, "%d %ld %lf %d", &result.errorCode,
                    &result.maxRssGrowthKiB, &result.milliseconds, &limitIgnored);
        result.limitIgnored = limitIgnored != 0;
    }
    return result;
}

// What an allocation of the size costs in peak memory when nothing touches it, in a fresh
// child: next to nothing natively, but user-mode qemu 7.2 keeps flags for every page.
long untouched_allocation_cost_kib(std::size_t bytes) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    if (child == 0) {
        const long before = max_rss_kib();
        void* volatile untouched = std::malloc(bytes); // volatile, so that it is kept
        const long cost = max_rss_kib() - before;
        std::free(untouched);
        const std::string report = std::to_string(cost);
        _exit(write(fds[1], report.data(), report.size()) < 0);
    }
    close(fds[1]);
    char buffer[32] = {};
    const ssize_t n = read(fds[0], buffer, sizeof buffer - 1);
    close(fds[0]);
    waitpid(child, nullptr, 0);
    return n > 0 ? std::atol(buffer) : 0;
}

std::string header_only(int width, int height) {
    bmp_writer::Header header;
    header.width = width;
    header.height = height;
    return bmp_writer::header_bytes(header);
}

TEST(HostileHeader, AllocationFailureIsReportedNotThrown) {
#ifdef QUILLMOSS_UNDER_ASAN
    GTEST_SKIP() << "the sanitizer's own memory map does not fit under an address-space limit";
#endif
    TempDir dir;
    const std::string path = dir.write_file("huge.bmp", header_only(100000, 100000));
    const ChildRead read = read_in_child(path, rlim_t{1} << 30);
    if (read.limitIgnored) {
        GTEST_SKIP() << "the address-space limit limits nothing here, as under user-mode qemu";
    }
    EXPECT_EQ(read.errorCode, BitmapImage::MemoryError);
    EXPECT_EQ(read.messages, "Unable to allocate memory for 100000 x 100000 buffer.\n");
}

TEST(HostileHeader, ClaimCostsNoMoreThanTheFileHolds) {
#ifdef QUILLMOSS_UNDER_ASAN
    GTEST_SKIP() << "the sanitizer touches shadow memory in proportion to the claim";
#endif
    TempDir dir;
    const std::string path = dir.write_file("claim.bmp", header_only(100000, 50000));
    const ChildRead read = read_in_child(path, 0);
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
