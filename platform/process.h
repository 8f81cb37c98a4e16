#pragma once
// Child processes, started from an argument vector (never through a shell). The child's
// standard input and error are /dev/null, its standard output a pipe that the parent reads;
// no other descriptor of this process reaches the child, and it starts with every signal at
// its default handling (but for a file size limit's, below) and none blocked.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct ChildProcessSpec {
    // argv[0] is the program file: a path, never looked up in PATH; a relative one is taken
    // from the working folder.
    std::vector<std::string> argv = {};
    std::string workingFolder = {}; // empty: this process's own
    std::vector<std::pair<std::string, std::string>> setEnvironment = {};
    std::vector<std::string> unsetEnvironment = {};
    // The child is killed (SIGKILL) when the thread that started it ends, and so whenever the
    // program ends, a crash or a kill included: for children that must not outlive it. Start
    // such a child on a thread that outlives it (its owner's thread).
    bool endWithProgram = false;
    // Above 0: no file that the child writes can grow beyond this many bytes. The system stops
    // it there: a write past it fails (and does not end the child), whatever the child does.
    std::int64_t fileSizeLimit = 0;
};

// RAII owner of one child. A child still running when its owner goes away is killed and
// reaped, so no process or zombie outlives it.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // False when the pipe cannot be made or the program cannot be executed.
    bool Start(const ChildProcessSpec& spec);
    bool IsRunning();
    // The exit status once the child has ended (128 + the signal's number when a signal ended
    // it); nothing while it runs or when it never started.
    std::optional<int> ExitCode();
    // Blocks until the child has ended; its exit code, or -1 when it never started.
    int Wait();
    void Kill();

    // Bytes waiting in the pipe now (0 when none, or after the output ended).
    std::size_t OutputWaiting() const;
    // What is waiting in the pipe, at most maxBytes; never blocks ("" when nothing waits).
    std::string ReadAvailable(std::size_t maxBytes);
    // Waits for output and returns up to maxBytes of it; "" once the output has ended.
    std::string ReadBlocking(std::size_t maxBytes);
    // Waits at most timeoutMs (-1: without limit) until output waits or the output has ended;
    // false when the time ran out first.
    bool WaitForOutput(int timeoutMs);

private:
    void Reap(int options);
    int pid_ = -1; // a pid_t, held as int to keep system headers out of this interface
    int output_ = -1;
    std::optional<int> exitCode_;
};

// Sends SIGKILL to every process of this user whose executable is exactly the file `path`
// and waits (at most a few seconds) until they are gone. Returns how many were signalled.
// The folder part of `path` may pass through links; when the file itself is a symbolic link it
// is not the file meant (it may point at a program the user runs elsewhere): nothing is ended.
std::size_t KillProcessesByExecutable(std::string_view path);

} // namespace platform
