#pragma once

#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// What a program draws and handles: the program runs with a small library preloaded that
// writes a line at every buffer swap, every key event its key callback is given and every
// wait for events it begins (swap_log.c).
class SwapLog {
  public:
    // The environment entries that make a program write to this log, with its frames' times
    // counted from the moment of this call; the library preloaded is this machine's, or the
    // one given, built for the program's system.
    std::vector<std::string> env() const;
    std::vector<std::string> env(const std::string& library) const;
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

    // Waits until the frames drawn so far satisfy the condition and the program has then gone
    // back to waiting for events, all its work done; gives up at the limit, saying so on
    // standard error for the failure that follows. Returns the count of frames then.
    using FramesCondition = std::function<bool(const std::vector<Frame>&)>;
    int frames_once_drawn(const FramesCondition& drawn,
                          const Limit& limit = std::chrono::seconds(10)) const;
    // Waits until the program's key callback has been given the release of the key (a GLFW
    // key code) with the modifiers held then (GLFW's bits), and the program has then gone back to
    // waiting for events; whether it did within the limit, or why not. Keys reach the program
    // in the order they are typed, so all that were typed before it have been handled too.
    ::testing::AssertionResult key_handled(int key, int mods,
                                           const Limit& limit = std::chrono::seconds(10)) const;

  private:
    // Waits until the log, read whole, satisfies the condition and ends with the program
    // waiting for events; whether it did within the limit.
    bool waiting_after(const std::function<bool(const std::string&)>& condition,
                       const Limit& limit) const;
    TempDir dir;
};
