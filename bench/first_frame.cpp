#include "bench/first_frame.h"

#include "tests/support/temp_dir.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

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
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::string swaps;
    while ((swaps = read_whole_file(log)).find('\n') == std::string::npos) {
        if (!child.running() || std::chrono::steady_clock::now() > deadline) {
            std::fprintf(stderr, "%s drew no frame\n", program.c_str());
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return std::stod(swaps) / 1e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
