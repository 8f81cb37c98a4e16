#include "platform/process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <type_traits>

#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

static_assert(std::is_same_v<pid_t, int>, "ChildProcess holds the child's pid_t as int");

namespace platform {

namespace {

bool NameListed(std::string_view entry, const ChildProcessSpec& spec)
{
    const std::string_view name = entry.substr(0, entry.find('='));
    return std::find(spec.unsetEnvironment.begin(), spec.unsetEnvironment.end(), name) != spec.unsetEnvironment.end() ||
           std::any_of(spec.setEnvironment.begin(), spec.setEnvironment.end(),
                       [&](const auto& var) { return var.first == name; });
}

std::vector<std::string> ChildEnvironment(const ChildProcessSpec& spec)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (!NameListed(*e, spec))
            env.emplace_back(*e);
    for (const auto& [name, value] : spec.setEnvironment)
        env.push_back(name + "=" + value);
    return env;
}

std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> p;
    for (std::string& t : texts)
        p.push_back(t.data());
    p.push_back(nullptr);
    return p;
}

// What the child needs between fork and exec, prepared before the fork: after it, in a
// process with other threads, only async-signal-safe calls may be made.
struct ChildSetup {
    char* const* argv;
    char* const* envp;
    const char* workingFolder; // nullptr: the parent's
    int output;                // write end of the output pipe
    int failure;               // write end of the pipe that reports a failed start
    bool endWithProgram;
    rlim_t fileSizeLimit; // 0: none
    pid_t parent;
};

// A descriptor moved above the standard ones, so that setting those up cannot overwrite it.
int AboveStandard(int fd)
{
    return fd > 2 ? fd : ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
}

[[noreturn]] void Fail(int failure)
{
    const int error = errno;
    [[maybe_unused]] const ssize_t n = ::write(failure, &error, sizeof error);
    ::_exit(127);
}

// In the child: never returns.
[[noreturn]] void BecomeChild(ChildSetup c)
{
    c.failure = AboveStandard(c.failure);
    c.output = AboveStandard(c.output);
    if (c.failure < 0 || c.output < 0)
        ::_exit(127);
    // Default handling of every signal (an ignored one would stay ignored across exec).
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    for (int sig = 1; sig < NSIG; ++sig)
        ::sigaction(sig, &byDefault, nullptr);
    if (c.fileSizeLimit > 0) {
        const rlimit limit{c.fileSizeLimit, c.fileSizeLimit};
        // Ignored, a write past the limit fails with EFBIG instead of ending the child (with a
        // core dump).
        struct sigaction ignore = byDefault;
        ignore.sa_handler = SIG_IGN;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0 || ::sigaction(SIGXFSZ, &ignore, nullptr) != 0)
            Fail(c.failure);
    }
    if (c.endWithProgram) {
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
            Fail(c.failure);
        if (::getppid() != c.parent) // the program ended before the line above took effect
            ::_exit(127);
    }
    const int in = ::open("/dev/null", O_RDONLY);
    if (in < 0 || (in != 0 && ::dup2(in, 0) < 0))
        Fail(c.failure);
    if (::dup2(c.output, 1) < 0)
        Fail(c.failure);
    const int err = ::open("/dev/null", O_WRONLY);
    if (err < 0 || (err != 2 && ::dup2(err, 2) < 0))
        Fail(c.failure);
    if (c.workingFolder != nullptr && ::chdir(c.workingFolder) != 0)
        Fail(c.failure);
    // No other descriptor of this process reaches the program; the failure pipe stays open
    // until the exec succeeds.
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
        if (c.failure > 3)
            ::close_range(3, static_cast<unsigned>(c.failure) - 1, 0);
        ::close_range(static_cast<unsigned>(c.failure) + 1, ~0U, 0);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(c.argv[0], c.argv, c.envp);
    Fail(c.failure);
}

} // namespace

ChildProcess::~ChildProcess()
{
    if (pid_ > 0 && !exitCode_) {
        ::kill(pid_, SIGKILL);
        Reap(0);
    }
    if (output_ >= 0)
        ::close(output_);
}

bool ChildProcess::Start(const ChildProcessSpec& spec)
{
    if (pid_ > 0 || spec.argv.empty())
        return false;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return false;
    int failurePipe[2];
    if (::pipe2(failurePipe, O_CLOEXEC) != 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return false;
    }

    std::vector<std::string> args = spec.argv;
    std::vector<std::string> env = ChildEnvironment(spec);
    const std::vector<char*> argp = Pointers(args);
    const std::vector<char*> envp = Pointers(env);
    const ChildSetup setup{argp.data(),
                           envp.data(),
                           spec.workingFolder.empty() ? nullptr : spec.workingFolder.c_str(),
                           pipeFds[1],
                           failurePipe[1],
                           spec.endWithProgram,
                           static_cast<rlim_t>(std::max<std::int64_t>(spec.fileSizeLimit, 0)),
                           ::getpid()};
    // Signals stay blocked across the fork, so that no handler of this process runs in the
    // child before it has put every signal back to default handling.
    sigset_t all, previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t pid = ::fork();
    if (pid == 0)
        BecomeChild(setup);
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ::close(pipeFds[1]);
    ::close(failurePipe[1]);
    int childError = 0;
    ssize_t n = -1;
    if (pid > 0) {
        // Ends at the exec (the pipe closes with it) or carries the error of a failed start.
        do
            n = ::read(failurePipe[0], &childError, sizeof childError);
        while (n < 0 && errno == EINTR);
    }
    ::close(failurePipe[0]);
    if (pid < 0 || n != 0) {
        int status = 0;
        while (pid > 0 && ::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        ::close(pipeFds[0]);
        return false;
    }
    pid_ = pid;
    output_ = pipeFds[0];
    return true;
}

void ChildProcess::Reap(int options)
{
    int status = 0;
    pid_t r;
    do
        r = ::waitpid(pid_, &status, options);
    while (r < 0 && errno == EINTR);
    if (r == pid_)
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    else if (r < 0)
        exitCode_ = -1; // not our child any more: nothing left to wait for
}

bool ChildProcess::IsRunning()
{
    if (pid_ <= 0 || exitCode_)
        return false;
    Reap(WNOHANG);
    return !exitCode_;
}

std::optional<int> ChildProcess::ExitCode()
{
    IsRunning();
    return exitCode_;
}

int ChildProcess::Wait()
{
    if (pid_ <= 0)
        return -1;
    if (!exitCode_)
        Reap(0);
    return *exitCode_;
}

void ChildProcess::Kill()
{
    if (IsRunning())
        ::kill(pid_, SIGKILL);
}

std::size_t ChildProcess::OutputWaiting() const
{
    int n = 0;
    if (output_ < 0 || ::ioctl(output_, FIONREAD, &n) != 0 || n < 0)
        return 0;
    return static_cast<std::size_t>(n);
}

std::string ChildProcess::ReadAvailable(std::size_t maxBytes)
{
    const std::size_t n = std::min(OutputWaiting(), maxBytes);
    return n == 0 ? std::string() : ReadBlocking(n);
}

bool ChildProcess::WaitForOutput(int timeoutMs)
{
    if (output_ < 0)
        return true;
    pollfd p{output_, POLLIN, 0};
    int ready;
    do
        ready = ::poll(&p, 1, timeoutMs);
    while (ready < 0 && errno == EINTR);
    return ready != 0;
}

std::string ChildProcess::ReadBlocking(std::size_t maxBytes)
{
    if (output_ < 0 || maxBytes == 0)
        return {};
    std::string bytes(maxBytes, '\0');
    ssize_t n;
    do
        n = ::read(output_, bytes.data(), maxBytes);
    while (n < 0 && errno == EINTR);
    bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return bytes;
}

} // namespace platform
