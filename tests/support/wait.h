#pragma once

// The one way the lab waits for something: it asks again and again until the answer comes or
// the time is up, so that a test takes as long as the thing it waits for and never a fixed
// time more. The time is a limit that grows with the machine's load.
#include <chrono>
#include <optional>
#include <string>
#include <thread>

// How busy the machine is for this process: the tasks that want a processor, by the load average
// of the last minute or by those runnable now, whichever is more, over the processors that this
// process may run on.
struct MachineLoad {
    double tasks;
    int processors;
};
MachineLoad machine_load();

// A limit on a wait: the time that it gives a thing on an idle machine, times the tasks per
// processor where there are more than one, as the machine's load was when the limit was made.
// Every wait of the lab has one: a duration given where a limit is asked for becomes one, on
// purpose implicitly.
class Limit {
  public:
    template <typename Rep, typename Period>
    Limit(std::chrono::duration<Rep, Period> idle)
        : Limit(std::chrono::duration_cast<std::chrono::milliseconds>(idle), machine_load()) {}
    Limit(std::chrono::milliseconds idle, MachineLoad load);

    std::chrono::milliseconds duration() const { return scaled; }
    // What a wait that ran out says: what it waited for, how long and why that long, and that
    // the machine may be loaded, as "waited 30 s for the window (10 s for an idle machine,
    // scaled for 45 tasks on 15 processors); the machine may be loaded".
    std::string ran_out(const std::string& waitedFor) const;

  private:
    std::chrono::milliseconds idle;
    std::chrono::milliseconds scaled;
    MachineLoad load;
};

// Asks `condition` until it holds or the limit has passed, a short interval apart; returns
// whether it held.
template <typename Condition>
bool wait_until(Condition condition, const Limit& limit,
                std::chrono::milliseconds interval = std::chrono::milliseconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit.duration();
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
