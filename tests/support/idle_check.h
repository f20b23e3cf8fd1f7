#pragma once

#include <string>
#include <sys/types.h>

// The one idle check of every program run: waits until the process rests (its processor time
// has stopped growing, so that work after its last frame counts for nothing), then measures
// 3 s and expects it to use at most `ticksLimit` clock ticks. The figure is printed under
// `label`.
void expect_idle(pid_t pid, long long ticksLimit, const std::string& label);
