// Time from start to the first frame on screen, for Quillmoss with its default data and for a
// program that only clears and swaps, measured alternately on one private X server.
#include "tests/support/temp_dir.h"
#include "tests/support/x_server.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int runsEach = 15;

long long monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Milliseconds from the start of the process to its first buffer swap.
double first_frame_ms(const PrivateXServer& xServer, const std::string& program,
                      const std::string& workingDir, const TempDir& scratch) {
    const std::string log = scratch.path() + "/swaps";
    std::remove(log.c_str());
    ChildProcess::Options options;
    options.workingDir = workingDir;
    options.setEnv = {"LD_PRELOAD=" QUILLMOSS_SWAP_LOG_LIBRARY, "QUILLMOSS_SWAP_LOG=" + log,
                      "QUILLMOSS_SWAP_LOG_START_NS=" + std::to_string(monotonic_ns())};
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

} // namespace

int main() {
    PrivateXServer xServer;
    TempDir scratch;
    std::vector<double> quillmoss;
    std::vector<double> minimal;
    first_frame_ms(xServer, QUILLMOSS_BINARY, QUILLMOSS_DATA_DIR, scratch); // warm the caches
    for (int i = 0; i < runsEach; ++i) {
        quillmoss.push_back(first_frame_ms(xServer, QUILLMOSS_BINARY, QUILLMOSS_DATA_DIR, scratch));
        minimal.push_back(
            first_frame_ms(xServer, QUILLMOSS_MINIMAL_WINDOW, scratch.path(), scratch));
    }
    const double q = median(quillmoss);
    const double m = median(minimal);
    std::printf("Start to first frame under Xvfb, median of %d runs each:\n", runsEach);
    std::printf("  %-44s %8.1f ms (fastest %.1f)\n", "quillmoss with its default data", q,
                *std::min_element(quillmoss.begin(), quillmoss.end()));
    std::printf("  %-44s %8.1f ms (fastest %.1f)\n", "minimal GLFW and GLEW program", m,
                *std::min_element(minimal.begin(), minimal.end()));
    std::printf("quillmoss takes %.2fx the minimal program's time (goal: at most 1.5x).\n", q / m);
    return 0;
}
