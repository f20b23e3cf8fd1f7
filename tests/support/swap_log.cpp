/*
 * Gives a program the environment that makes it write a log, then answers questions by reading
 * that log again from disk. One reader drops each line's leading time and keeps the rest as an
 * entry, from which swaps are counted and waits and keys recognised; the other parses swap lines
 * into timed frames. Nothing is cached between calls, so two calls in a row may see different
 * logs. The waiting methods poll through one shared check that requires the log to end in a wait.
 */
#include "tests/support/swap_log.h"

#include "tests/support/wait.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include <time.h>

namespace {

// The log's lines, each without the time that begins it.
std::vector<std::string> entries(const std::string& log) {
    std::istringstream lines(log);
    std::vector<std::string> found;
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t space = line.find(' ');
        // A line with no space still yields an entry, an empty one, which is_swap rejects and
        // which cannot equal "wait".
        found.push_back(space == std::string::npos ? "" : line.substr(space + 1));
    }
    return found;
}

// A swap's line goes on with the framebuffer's size.
bool is_swap(const std::string& entry) {
    return !entry.empty() && entry[0] >= '0' && entry[0] <= '9';
}

std::vector<SwapLog::Frame> frames_in(const std::string& log) {
    std::istringstream lines(log);
    std::vector<SwapLog::Frame> frames;
    std::string line;
    while (std::getline(lines, line)) {
        SwapLog::Frame frame;
        long long ns = 0;
        // All five numbers must convert: "5000000 800x600 800x600" becomes a frame at 5 ms, while
        // a "key" or "wait" line stops after its time and is skipped.
        if (std::sscanf(line.c_str(), "%lld %dx%d %dx%d", &ns, &frame.framebuffer.width,
                        &frame.framebuffer.height, &frame.viewport.width,
                        &frame.viewport.height) == 5) {
            frame.msSinceStart = static_cast<double>(ns) / 1e6;
            frames.push_back(frame);
        }
    }
    return frames;
}

} // namespace

std::vector<std::string> SwapLog::env() const {
    return env(QUILLMOSS_SWAP_LOG_LIBRARY);
}

std::vector<std::string> SwapLog::env(const std::string& library) const {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Nanoseconds on the monotonic clock, which changes to the wall clock don't move; each call
    // takes a new start.
    const long long ns = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    return {"LD_PRELOAD=" + library, "QUILLMOSS_SWAP_LOG=" + dir.path() + "/swaps",
            "QUILLMOSS_SWAP_LOG_START_NS=" + std::to_string(ns)};
}

std::vector<SwapLog::Frame> SwapLog::frames_drawn() const {
    return frames_in(read_whole_file(dir.path() + "/swaps"));
}

int SwapLog::frames() const {
    const std::vector<std::string> lines = entries(read_whole_file(dir.path() + "/swaps"));
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), is_swap));
}

SwapLog::Size SwapLog::last_frame_size() const {
    const std::vector<Frame> frames = frames_drawn();
    return frames.empty() ? Size{} : frames.back().framebuffer;
}

bool SwapLog::waiting_after(const std::function<bool(const std::string&)>& condition,
                            const Limit& limit) const {
    return wait_until(
        [&] {
            const std::string log = read_whole_file(dir.path() + "/swaps");
            const std::vector<std::string> lines = entries(log);
            // The condition is asked last, on the same text whose final entry was "wait", so work
            // logged after an earlier wait holds it back.
            return !lines.empty() && lines.back() == "wait" && condition(log);
        },
        limit);
}

int SwapLog::frames_once_drawn(const FramesCondition& drawn, const Limit& limit) const {
    if (!waiting_after([&](const std::string& log) { return drawn(frames_in(log)); }, limit)) {
        std::fprintf(
            stderr, "%s\n",
            limit.ran_out("the frames asked for, and the program waiting after them").c_str());
    }
    // Reached after a timeout too; the log is read afresh, so the count can exceed the frames that
    // the condition saw.
    return frames();
}

::testing::AssertionResult SwapLog::key_handled(int key, int mods, const Limit& limit) const {
    // GLFW_RELEASE is 0.
    const std::string release = "key " + std::to_string(key) + " 0 " + std::to_string(mods);
    // The whole entry must match, modifiers included: key 256 released with none held is looked
    // for as "key 256 0 0".
    if (waiting_after(
            [&](const std::string& log) {
                const std::vector<std::string> lines = entries(log);
                return std::find(lines.begin(), lines.end(), release) != lines.end();
            },
            limit)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << limit.ran_out("the release of key " + std::to_string(key) +
                            " to be handled, and the program waiting after it");
}
