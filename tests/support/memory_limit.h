#pragma once

// Work that meets the end of memory, done in a child process under an address-space limit of
// its own, so that the test process keeps its memory and a crash of the work is seen as one. The
// sanitizer builds of the tests leave such work out (tests/CMakeLists.txt).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

// What the work returned, where a limit holds nothing back, as under user-mode qemu, which
// ignores the limit: the tests that need one are not built where their tests run under it.
inline const std::string memoryUnlimited = "unlimited";

// Lets the process's address space grow by no more than `headroom` bytes from now on. False,
// and nothing limited, where the system lets through twice as much.
inline bool limit_memory_growth(std::size_t headroom) {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    const rlim_t limit = pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) + headroom;
    const rlimit addressSpace{limit, limit};
    setrlimit(RLIMIT_AS, &addressSpace);
    void* volatile beyond = std::malloc(2 * headroom); // volatile, so that it is kept
    const bool limited = beyond == nullptr;
    std::free(beyond);
    return limited;
}

struct ChildOutcome {
    bool returned = false; // the work came back, and the child ended by itself
    int status = 0;        // the child's wait status
    std::string messages;  // what the child wrote on standard error
    std::string report;    // what the work returned
};

// Runs the work in a child process and waits for it.
inline ChildOutcome run_in_child(const std::function<std::string()>& work) {
    ChildOutcome outcome;
    int fds[2];
    if (pipe(fds) != 0) {
        return outcome;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        dup2(fds[1], 2);
        const std::string report = work();
        // The report follows the messages on the same pipe, after a separator.
        std::fprintf(stderr, "\x1f%s", report.c_str());
        std::fflush(stderr);
        _exit(0);
    }
    close(fds[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
        output.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    waitpid(child, &outcome.status, 0);
    const std::size_t separator = output.find('\x1f');
    outcome.returned = separator != std::string::npos && WIFEXITED(outcome.status) &&
                       WEXITSTATUS(outcome.status) == 0;
    outcome.messages = output.substr(0, separator);
    if (separator != std::string::npos) {
        outcome.report = output.substr(separator + 1);
    }
    return outcome;
}

// How the child ended, for a failure message.
inline std::string how_it_ended(const ChildOutcome& outcome) {
    if (WIFSIGNALED(outcome.status)) {
        return "ended by signal " + std::to_string(WTERMSIG(outcome.status));
    }
    return "exit status " + std::to_string(WEXITSTATUS(outcome.status));
}
