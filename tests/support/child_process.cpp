/*
 * Starts programs with fork and execvp, gathers their output in files, and reads /proc to find
 * processes and measure their processor time. A ChildProcess learns that its program has ended
 * through running(), which reaps it and keeps the status; wait_for_exit polls that, and
 * exit_status and term_signal mean something only after it has returned false. The functions that
 * take a bare pid only read /proc and never reap.
 */
#include "tests/support/child_process.h"

#include "tests/support/wait.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

// Runs in the forked child and never returns to the constructor. Each failure leaves through _exit
// with 127, the status a shell gives for a command it cannot find, without flushing stdio buffers
// copied from the parent or running its destructors.
[[noreturn]] void exec_child(const std::vector<std::string>& argv,
                             const ChildProcess::Options& options, const std::string& outPath,
                             const std::string& errPath) {
    // The program gets descriptors 0 to 2 alone.
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    // The copies that dup2 makes do not inherit close-on-exec, so they outlive execvp while the
    // descriptors opened above close.
    if (out < 0 || err < 0 || in < 0 ||
        dup2(options.stdoutFd >= 0 ? options.stdoutFd : out, 1) < 0 || dup2(err, 2) < 0 ||
        dup2(in, 0) < 0) {
        _exit(127);
    }
    // After the redirections, since dup2 would open these descriptors again.
    for (const int fd : options.closedFds) {
        close(fd);
    }
    if (!options.workingDir.empty() && chdir(options.workingDir.c_str()) != 0) {
        _exit(127);
    }
    // Removed before the additions, so a name in both lists ends up set.
    for (const std::string& name : options.unsetEnv) {
        unsetenv(name.c_str());
    }
    for (const std::string& entry : options.setEnv) {
        // The first equals sign splits the entry, so A=b=c sets A to b=c.
        const std::size_t eq = entry.find('=');
        setenv(entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str(), 1);
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    // Searches the PATH of the environment as changed above.
    execvp(args[0], args.data());
    _exit(127);
}

// The fields of a process's line in /proc from the third, its state, on: the command name
// before them may hold spaces, and the fields after its closing parenthesis are fixed. None once
// the process is gone.
std::optional<std::istringstream> stat_fields(pid_t pid) {
    const std::string line = read_whole_file("/proc/" + std::to_string(pid) + "/stat");
    // The last parenthesis, because the name may hold some itself: "42 (a) b) S 7" yields "S 7".
    const std::size_t name = line.rfind(')');
    if (name == std::string::npos) {
        return std::nullopt;
    }
    return std::istringstream(line.substr(name + 2));
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Options& options) {
    const std::string outPath = outputDir.path() + "/stdout";
    const std::string errPath = outputDir.path() + "/stderr";
    childPid = fork();
    if (childPid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (childPid == 0) {
        // A program that cannot be started throws nothing here; it shows later as exit status 127.
        exec_child(argv, options, outPath, errPath);
    }
}

// The pid must be a child of this process, since waitpid reports on no other.
ChildProcess::ChildProcess(pid_t orphan) : childPid(orphan) {}

ChildProcess::~ChildProcess() {
    // A polite end first, so that an X server can remove its lock file and socket.
    if (running()) {
        kill(childPid, SIGTERM);
        if (!wait_for_exit(std::chrono::seconds(2))) {
            kill(childPid, SIGKILL);
            // Reaps the killed process, which would otherwise stay a zombie.
            waitpid(childPid, nullptr, 0);
        }
    }
}

bool ChildProcess::wait_for_exit(const Limit& limit) {
    return wait_until([this] { return !running(); }, limit, std::chrono::milliseconds(10));
}

bool ChildProcess::running() {
    // waitpid hands out a status once; asked again it would fail, which reads below as still
    // running.
    if (ended) {
        return false;
    }
    int status = 0;
    if (waitpid(childPid, &status, WNOHANG) != childPid) {
        return true;
    }
    ended = true;
    // An exit with 3 leaves exitStatus 3 and termSignal 0; a SIGKILL leaves -1 and 9.
    if (WIFEXITED(status)) {
        exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        termSignal = WTERMSIG(status);
    }
    return false;
}

std::string ChildProcess::stdout_text() const {
    return read_whole_file(outputDir.path() + "/stdout");
}

std::string ChildProcess::stderr_text() const {
    return read_whole_file(outputDir.path() + "/stderr");
}

bool adopt_orphans() {
    return prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
}

pid_t adopted_child(const std::string& commandLineStart) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const auto pid = static_cast<pid_t>(std::stol(name));
        std::optional<std::istringstream> fields = stat_fields(pid);
        std::string state;
        pid_t parent = 0;
        // The kernel separates the arguments in cmdline with NUL bytes, not spaces, so a text
        // reaching past the first argument must hold them too.
        if (fields && *fields >> state >> parent && parent == getpid() &&
            read_whole_file(entry.path().string() + "/cmdline").rfind(commandLineStart, 0) == 0) {
            return pid;
        }
    }
    return -1;
}

int run_command(const std::vector<std::string>& argv, std::string* out,
                const std::vector<std::string>& setEnv) {
    ChildProcess::Options options;
    options.setEnv = setEnv;
    ChildProcess child(argv, options);
    // If the time runs out, the result is -1 and the destructor ends the command.
    child.wait_for_exit(std::chrono::minutes(5));
    if (out != nullptr) {
        *out = child.stdout_text();
    }
    return child.exit_status();
}

long long process_cpu_ticks(pid_t pid) {
    std::optional<std::istringstream> fields = stat_fields(pid);
    if (!fields) {
        return -1;
    }
    std::string field;
    long long ticks = 0;
    // Counting starts at 3 because stat_fields has dropped the pid and the name. With utime 120
    // and stime 30 the sum is 150.
    for (int index = 3; *fields >> field && index <= 15; ++index) {
        if (index >= 14) { // utime, then stime
            ticks += std::stoll(field);
        }
    }
    return ticks;
}

double seconds_per_tick() {
    return 1.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

Limit resting_limit() {
    return std::chrono::seconds(20);
}

bool wait_until_resting(pid_t pid, const Limit& limit, std::chrono::milliseconds quiet) {
    Settling<long long> ticks(quiet);
    return wait_until([&] { return ticks.settled(process_cpu_ticks(pid)); }, limit,
                      std::chrono::milliseconds(50));
}

long long cpu_ticks_over(pid_t pid, std::chrono::milliseconds span, const std::string& label) {
    const long long before = process_cpu_ticks(pid);
    std::this_thread::sleep_for(span);
    const long long used = process_cpu_ticks(pid) - before;
    const double spanSeconds = std::chrono::duration<double>(span).count();
    const double usedSeconds = static_cast<double>(used) * seconds_per_tick();
    // At 100 ticks a second, 50 ticks over 10 s are 0.5 s, or 5% of a core; several threads can
    // pass 100%.
    std::printf("%s: %lld ticks (%.3f s) of processor time in %.1f s (%.2f%% of a core)\n",
                label.c_str(), used, usedSeconds, spanSeconds, 100.0 * usedSeconds / spanSeconds);
    return used;
}
