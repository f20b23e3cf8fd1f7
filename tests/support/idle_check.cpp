/*
 * Splits the check into a fatal wait and a non-fatal measurement, so that a process that never
 * rests is reported as that and never measured.
 */
#include "tests/support/idle_check.h"

#include "tests/support/child_process.h"

#include <gtest/gtest.h>

#include <chrono>

void expect_idle(pid_t pid, long long ticksLimit, const std::string& label) {
    const Limit limit = resting_limit();
    ASSERT_TRUE(wait_until_resting(pid, limit))
        << label << ": " << limit.ran_out("it to rest, using no processor time for 500 ms");
    const long long ticks = cpu_ticks_over(pid, std::chrono::seconds(3), label);
    EXPECT_LE(ticks, ticksLimit) << label << ": the window is busy while idle";
}
