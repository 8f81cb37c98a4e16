#include "platform/process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <type_traits>

#include <fcntl.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

static_assert(std::is_same_v<pid_t, int>, "ChildProcess holds the child's pid_t as int");

namespace platform {

namespace {

bool NameListed(std::string_view entry, const ChildProcessSpec& spec) {
    const std::string_view name = entry.substr(0, entry.find('='));
    return std::find(spec.unsetEnvironment.begin(), spec.unsetEnvironment.end(), name) != spec.unsetEnvironment.end() ||
           std::any_of(spec.setEnvironment.begin(), spec.setEnvironment.end(),
                       [&](const auto& var) { return var.first == name; });
}

std::vector<std::string> ChildEnvironment(const ChildProcessSpec& spec) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (!NameListed(*e, spec))
            env.emplace_back(*e);
    for (const auto& [name, value] : spec.setEnvironment)
        env.push_back(name + "=" + value);
    return env;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> p;
    for (std::string& t : texts)
        p.push_back(t.data());
    p.push_back(nullptr);
    return p;
}

// posix_spawn's attribute and file-action objects, released on every way out.
struct SpawnSetup {
    posix_spawnattr_t attr;
    posix_spawn_file_actions_t actions;
    SpawnSetup() {
        posix_spawnattr_init(&attr);
        posix_spawn_file_actions_init(&actions);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

} // namespace

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !exitCode_) {
        ::kill(pid_, SIGKILL);
        Reap(0);
    }
    if (output_ >= 0)
        ::close(output_);
}

bool ChildProcess::Start(const ChildProcessSpec& spec) {
    if (pid_ > 0 || spec.argv.empty())
        return false;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return false;

    SpawnSetup setup;
    // The child starts with default signal handling and nothing blocked, whatever this
    // process's threads have set up.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&setup.attr, &none);
    posix_spawnattr_setsigdefault(&setup.attr, &all);
    posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&setup.actions, pipeFds[1], 1);
    posix_spawn_file_actions_addopen(&setup.actions, 2, "/dev/null", O_WRONLY, 0);
    // Descriptors opened elsewhere in this process without close-on-exec stay here.
    posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);
    if (!spec.workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&setup.actions, spec.workingFolder.c_str());

    std::vector<std::string> args = spec.argv;
    std::vector<std::string> env = ChildEnvironment(spec);
    const std::vector<char*> argp = Pointers(args);
    const std::vector<char*> envp = Pointers(env);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, args[0].c_str(), &setup.actions, &setup.attr, argp.data(), envp.data());
    ::close(pipeFds[1]);
    if (rc != 0) {
        ::close(pipeFds[0]);
        return false;
    }
    pid_ = pid;
    output_ = pipeFds[0];
    return true;
}

void ChildProcess::Reap(int options) {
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

bool ChildProcess::IsRunning() {
    if (pid_ <= 0 || exitCode_)
        return false;
    Reap(WNOHANG);
    return !exitCode_;
}

std::optional<int> ChildProcess::ExitCode() {
    IsRunning();
    return exitCode_;
}

int ChildProcess::Wait() {
    if (pid_ <= 0)
        return -1;
    if (!exitCode_)
        Reap(0);
    return *exitCode_;
}

void ChildProcess::Kill() {
    if (IsRunning())
        ::kill(pid_, SIGKILL);
}

std::size_t ChildProcess::OutputWaiting() const {
    int n = 0;
    if (output_ < 0 || ::ioctl(output_, FIONREAD, &n) != 0 || n < 0)
        return 0;
    return static_cast<std::size_t>(n);
}

std::string ChildProcess::ReadAvailable(std::size_t maxBytes) {
    const std::size_t n = std::min(OutputWaiting(), maxBytes);
    return n == 0 ? std::string() : ReadBlocking(n);
}

std::string ChildProcess::ReadBlocking(std::size_t maxBytes) {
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
