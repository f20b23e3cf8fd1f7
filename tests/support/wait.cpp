/*
 * Measures how busy the machine is and stretches a wait's limit to match. The load is taken once
 * and kept in the limit, so the message on running out explains the same figures that set the
 * duration.
 */
#include "tests/support/wait.h"

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace {

// A span in seconds, as "10 s" or "2.5 s".
std::string seconds(std::chrono::milliseconds span) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", static_cast<double>(span.count()) / 1000);
    return text;
}

} // namespace

MachineLoad machine_load() {
    // /proc/loadavg: the averages of 1, 5 and 15 minutes, then "runnable/all" tasks now, this
    // one among them.
    std::ifstream loadavg("/proc/loadavg");
    double lastMinute = 0;
    long runnable = 0;
    char slash = 0;
    double five = 0;
    double fifteen = 0;
    loadavg >> lastMinute >> five >> fifteen >> runnable >> slash;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const int processors =
        sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 1;
    // This task is taken off the runnable count: an average of 0.5 with 4 runnable gives 3 tasks.
    // If nothing could be read, 0 outweighs -1.
    return {std::max(lastMinute, static_cast<double>(runnable - 1)), std::max(processors, 1)};
}

// The factor never drops below 1, so a quiet machine gets the full idle time.
Limit::Limit(std::chrono::milliseconds idle, MachineLoad load)
    : idle(idle),
      scaled(std::chrono::milliseconds(static_cast<long long>(
          static_cast<double>(idle.count()) * std::max(1.0, load.tasks / load.processors)))),
      load(load) {}

std::string Limit::ran_out(const std::string& waitedFor) const {
    char tasks[32];
    std::snprintf(tasks, sizeof tasks, "%.1f", load.tasks);
    return "waited " + seconds(scaled) + " for " + waitedFor + " (" + seconds(idle) +
           " for an idle machine, scaled for " + tasks + " tasks on " +
           std::to_string(load.processors) + " processors); the machine may be loaded";
}
