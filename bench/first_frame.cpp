#include "bench/first_frame.h"

#include "tests/support/swap_log.h"
#include "tests/support/wait.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

double first_frame_ms(const PrivateXServer& xServer, const ProgramCommand& command,
                      const std::string& workingDir) {
    const SwapLog swaps;
    ProgramCommand logged = command;
    const std::vector<std::string> spy = swaps.env();
    logged.env.insert(logged.env.end(), spy.begin(), spy.end());
    ChildProcess::Options options;
    options.workingDir = workingDir;
    xServer.direct_client(options);
    const auto child = launch(logged, options); // ended when it goes out of scope
    // The log holds the swap's own time, so how soon the wait sees it does not count.
    wait_until([&] { return swaps.frames() > 0 || !child->running(); }, std::chrono::seconds(30),
               std::chrono::milliseconds(1));
    const std::vector<SwapLog::Frame> frames = swaps.frames_drawn();
    if (frames.empty()) {
        std::fprintf(stderr, "%s drew no frame\n", command.argv.back().c_str());
        return -1;
    }
    return frames.front().msSinceStart;
}

// Sorts its own copy. Of 15 values it takes index 7, of an even count the upper middle one; the
// vector must not be empty.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
