#pragma once

#include "tests/support/temp_dir.h"

#include <chrono>
#include <string>
#include <vector>

// Counts the frames a program draws: the program runs with a small library preloaded that
// writes a line at every buffer swap.
class SwapLog {
  public:
    // The environment entries that make a program write to this log, with its frames' times
    // counted from the moment of this call.
    std::vector<std::string> env() const;
    int frames() const;
    // The framebuffer size of the last frame drawn; 0 by 0 before the first.
    struct Size {
        int width = 0;
        int height = 0;
    };
    Size last_frame_size() const;
    // Every frame drawn so far, in order.
    struct Frame {
        double msSinceStart = 0; // since the start time given to env()
        Size framebuffer;
        Size viewport;
    };
    std::vector<Frame> frames_drawn() const;
    // Waits until the first frame has come and then no other for the quiet time, and returns
    // the count then; gives up and returns the count at the timeout.
    int frames_once_settled(std::chrono::milliseconds quiet = std::chrono::milliseconds(700),
                            std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

  private:
    TempDir dir;
};
