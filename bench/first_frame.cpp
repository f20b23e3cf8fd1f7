/*
 * Runs a program with a preloaded library that logs its buffer swaps, and polls that log until it
 * holds a whole line, the program exits or the time is up. The log's path and the start time reach
 * the child through its environment, so both are settled before it is launched. The logged
 * nanoseconds are returned as milliseconds.
 */
#include "bench/first_frame.h"

#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

long long monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

} // namespace

double first_frame_ms(const PrivateXServer& xServer, const std::string& program,
                      const std::string& workingDir, const std::vector<std::string>& env) {
    const TempDir scratch;
    const std::string log = scratch.path() + "/swaps";
    ChildProcess::Options options;
    options.workingDir = workingDir;
    options.setEnv = env;
    options.setEnv.insert(options.setEnv.end(),
                          {"LD_PRELOAD=" QUILLMOSS_SWAP_LOG_LIBRARY, "QUILLMOSS_SWAP_LOG=" + log,
                           "QUILLMOSS_SWAP_LOG_START_NS=" + std::to_string(monotonic_ns())});
    xServer.direct_client(options);
    ChildProcess child({program}, options); // ended when it goes out of scope
    // The log holds the swap's own time, so how soon the wait sees it does not count.
    std::string swaps;
    const bool drawn = wait_until(
        [&] {
            // The newline shows that the number is complete; a half-written one would parse as a
            // shorter time.
            swaps = read_whole_file(log);
            return swaps.find('\n') != std::string::npos || !child.running();
        },
        std::chrono::seconds(30), std::chrono::milliseconds(1));
    if (!drawn || swaps.find('\n') == std::string::npos) {
        std::fprintf(stderr, "%s drew no frame\n", program.c_str());
        return -1;
    }
    return std::stod(swaps) / 1e6;
}

// Sorts its own copy. Of 15 values it takes index 7, of an even count the upper middle one; the
// vector must not be empty.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
