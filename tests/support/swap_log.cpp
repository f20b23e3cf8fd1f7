#include "tests/support/swap_log.h"

#include <algorithm>
#include <cstdio>
#include <thread>

std::vector<std::string> SwapLog::env() const {
    return {"LD_PRELOAD=" QUILLMOSS_SWAP_LOG_LIBRARY,
            "QUILLMOSS_SWAP_LOG=" + dir.path() + "/swaps"};
}

int SwapLog::frames() const {
    const std::string log = read_whole_file(dir.path() + "/swaps");
    return static_cast<int>(std::count(log.begin(), log.end(), '\n'));
}

SwapLog::Size SwapLog::last_frame_size() const {
    const std::string log = read_whole_file(dir.path() + "/swaps");
    const std::size_t end = log.rfind('\n');
    Size size;
    if (end != std::string::npos) {
        const std::size_t start = log.rfind('\n', end - 1) + 1; // npos + 1 is 0
        std::sscanf(log.c_str() + log.find(' ', start), " %dx%d", &size.width, &size.height);
    }
    return size;
}

int SwapLog::frames_once_settled(std::chrono::milliseconds quiet,
                                 std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int count = frames();
    auto lastChange = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const int now = frames();
        if (now != count) {
            count = now;
            lastChange = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - lastChange >= quiet) {
            break;
        }
    }
    return count;
}
