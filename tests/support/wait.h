#pragma once

// The one way the lab waits for something: it asks again and again until the answer comes or
// the time is up, so that a test takes as long as the thing it waits for and never a fixed
// time more.
#include <chrono>
#include <optional>
#include <thread>

// Asks `condition` until it holds or the timeout has passed, a short interval apart; returns
// whether it held.
template <typename Condition>
bool wait_until(Condition condition, std::chrono::milliseconds timeout,
                std::chrono::milliseconds interval = std::chrono::milliseconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(interval);
    }
}

// Tells when a value read again and again has settled: it has stayed the same for the quiet
// time. For a wait_until whose condition is that something has stopped changing.
template <typename Value> class Settling {
  public:
    explicit Settling(std::chrono::milliseconds quiet) : quiet(quiet) {}

    // Takes the latest reading; true once the value has been the same for the quiet time.
    bool settled(const Value& reading) {
        const auto now = std::chrono::steady_clock::now();
        if (!last || !(*last == reading)) {
            last = reading;
            since = now;
        }
        return now - since >= quiet;
    }

    // The latest reading; only after the first.
    const Value& value() const { return *last; }

  private:
    std::chrono::milliseconds quiet;
    std::optional<Value> last;
    std::chrono::steady_clock::time_point since;
};
