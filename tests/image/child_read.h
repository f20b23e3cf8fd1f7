#pragma once

// A BMP file read in a child process, so that its memory limit and its memory use are its own,
// and the headers that claim far more than the file holds.
#include "image/BitmapImage.h"
#include "tests/support/memory_limit.h"
#include "tools/bmp_writer.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>

struct ChildRead {
    int errorCode = -1;
    std::string messages;
    long maxRssGrowthKiB = 0;
    double milliseconds = 0;
    // Whether the address-space limit let through twice what it allows, as user-mode qemu's
    // does, under which such a test is not built.
    bool limitIgnored = false;
};

inline long max_rss_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Reads the file in a child, optionally with its memory limited to grow by no more than 1 GiB,
// and reports back.
inline ChildRead read_in_child(const std::string& path, bool limited) {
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

// A file of a header alone that claims a picture of the size.
inline std::string header_only(int width, int height) {
    bmp_writer::Header header;
    header.width = width;
    header.height = height;
    return bmp_writer::header_bytes(header);
}
