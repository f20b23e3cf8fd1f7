#pragma once

#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

// A program started with its standard output and error going to files, so that neither can
// block it; the process is killed when the object goes, if it is still running.
class ChildProcess {
  public:
    struct Options {
        std::string workingDir;            // empty: the test's own
        std::vector<std::string> setEnv;   // NAME=VALUE entries added to the environment
        std::vector<std::string> unsetEnv; // names removed from it
        std::vector<int> closedFds;        // standard descriptors (0 to 2) it starts without
        int stdoutFd = -1; // a descriptor of the caller's, a pipe's say, as standard output
    };

    ChildProcess(const std::vector<std::string>& argv, const Options& options);
    // A process that became this one's child when its parent ended, as the orphans of a process
    // that adopts them do (adopt_orphans): one that a launcher started and left. Its output is
    // not in files of ours.
    explicit ChildProcess(pid_t orphan);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return childPid; }
    // Waits up to the limit; true once the process has ended.
    bool wait_for_exit(const Limit& limit);
    bool running();
    // After the end: the exit status, or -1 when a signal ended it (see term_signal()).
    int exit_status() const { return exitStatus; }
    int term_signal() const { return termSignal; }
    std::string stdout_text() const;
    std::string stderr_text() const;

  private:
    TempDir outputDir;
    pid_t childPid = -1;
    bool ended = false;
    int exitStatus = -1;
    int termSignal = 0;
};

// Makes this process the one that the orphans among its descendants become children of (a
// subreaper), so that a program that a launcher starts and leaves, as wine's start does, can be
// waited for and its status learnt; whether it could.
bool adopt_orphans();
// The first child of this process whose command line begins with the text, an orphan that it
// adopted; -1 when there is none.
pid_t adopted_child(const std::string& commandLineStart);

// Runs a command to its end and returns its exit status; its standard output goes to `out`.
int run_command(const std::vector<std::string>& argv, std::string* out = nullptr,
                const std::vector<std::string>& setEnv = {});

// Processor time (user and system) a live process has used, in the kernel's clock ticks (-1 once
// it is gone), and the length of a tick in seconds.
long long process_cpu_ticks(pid_t pid);
double seconds_per_tick();

// How long a wait until a process rests is given: 20 s on an idle machine.
Limit resting_limit();
// Waits until a live process has used no processor time for the quiet time, as a program that
// has drawn and sleeps does; whether it came to rest before the limit.
bool wait_until_resting(pid_t pid, const Limit& limit,
                        std::chrono::milliseconds quiet = std::chrono::milliseconds(500));

// The processor time a live process uses over the span, in clock ticks, printed as a figure
// under the label.
long long cpu_ticks_over(pid_t pid, std::chrono::milliseconds span, const std::string& label);
