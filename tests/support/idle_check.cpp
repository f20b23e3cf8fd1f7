#include "tests/support/idle_check.h"

#include "tests/support/child_process.h"

#include <gtest/gtest.h>

#include <chrono>

void expect_idle(pid_t pid, long long ticksLimit, const std::string& label) {
    ASSERT_TRUE(wait_until_resting(pid)) << label << ": it never came to rest";
    const long long ticks = cpu_ticks_over(pid, std::chrono::seconds(3), label);
    EXPECT_LE(ticks, ticksLimit) << label << ": the window is busy while idle";
}
