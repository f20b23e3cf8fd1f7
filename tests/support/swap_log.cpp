/*
 * Passes the preloaded library its settings through the environment and reads back the lines it
 * appends to a file in the log's own directory. Each query reads the file afresh, so results grow
 * while the program runs. A file not yet created reads as empty, hence as no frames.
 */
#include "tests/support/swap_log.h"

#include "tests/support/wait.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include <time.h>

std::vector<std::string> SwapLog::env() const {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long ns = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    // The start time must come from CLOCK_MONOTONIC, the clock that the library subtracts it from.
    return {"LD_PRELOAD=" QUILLMOSS_SWAP_LOG_LIBRARY, "QUILLMOSS_SWAP_LOG=" + dir.path() + "/swaps",
            "QUILLMOSS_SWAP_LOG_START_NS=" + std::to_string(ns)};
}

std::vector<SwapLog::Frame> SwapLog::frames_drawn() const {
    std::istringstream log(read_whole_file(dir.path() + "/swaps"));
    std::vector<Frame> frames;
    std::string line;
    while (std::getline(log, line)) {
        Frame frame;
        long long ns = 0;
        std::sscanf(line.c_str(), "%lld %dx%d %dx%d", &ns, &frame.framebuffer.width,
                    &frame.framebuffer.height, &frame.viewport.width, &frame.viewport.height);
        // Nanoseconds to milliseconds: 2500000 becomes 2.5.
        frame.msSinceStart = static_cast<double>(ns) / 1e6;
        frames.push_back(frame);
    }
    return frames;
}

int SwapLog::frames() const {
    const std::string log = read_whole_file(dir.path() + "/swaps");
    // Each swap writes one line, so the newlines give the count without parsing.
    return static_cast<int>(std::count(log.begin(), log.end(), '\n'));
}

SwapLog::Size SwapLog::last_frame_size() const {
    const std::vector<Frame> frames = frames_drawn();
    return frames.empty() ? Size{} : frames.back().framebuffer;
}

int SwapLog::frames_once_settled(std::chrono::milliseconds quiet,
                                 std::chrono::milliseconds timeout) const {
    // Restricting the wait to a positive count keeps a quiet, still empty log from ending it.
    Settling<int> count(quiet);
    // The first frame may come long after the window under load: a log without one has not
    // settled yet.
    wait_until([&] { return count.settled(frames()) && count.value() > 0; }, timeout);
    return count.value();
}
