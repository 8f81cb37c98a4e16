#include "platform/process.h"

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <memory>

#include <dirent.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

// This C library's header lacks the C++ linkage markers.
extern "C" {
#include <sys/pidfd.h>
}

namespace platform {

namespace {

constexpr int kGoneTimeoutMs = 5000;

// The file's path with its folder resolved, the file itself not: a link named like our file
// must not lead to the program it points at. Empty when `path` is a link.
std::string OwnFilePath(std::string_view path)
{
    const std::string p(path);
    struct stat st {};
    if (::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
        return {};
    const std::size_t slash = p.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : p.substr(0, slash));
    const std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
    char resolved[PATH_MAX];
    if (name.empty() || !::realpath(folder.c_str(), resolved))
        return {};
    const std::string dir(resolved);
    return (dir == "/" ? dir : dir + "/") + name;
}

std::string ExecutableOf(const std::string& procDir)
{
    char target[PATH_MAX];
    const ssize_t n = ::readlink((procDir + "/exe").c_str(), target, sizeof target);
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

bool AllDigits(const char* s)
{
    if (!*s)
        return false;
    for (; *s; ++s)
        if (*s < '0' || *s > '9')
            return false;
    return true;
}

// Waits until every process behind the descriptors has ended, or the time is up.
void WaitUntilGone(std::vector<pollfd>& fds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGoneTimeoutMs);
    while (!fds.empty()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || ::poll(fds.data(), fds.size(), static_cast<int>(left.count())) < 0)
            break;
        std::erase_if(fds, [](const pollfd& p) {
            if (p.revents == 0)
                return false;
            ::close(p.fd);
            return true;
        });
    }
    for (const pollfd& p : fds)
        ::close(p.fd);
}

} // namespace

std::size_t KillProcessesByExecutable(std::string_view path)
{
    const std::string target = OwnFilePath(path);
    if (target.empty())
        return 0;
    // A file replaced or deleted while its process runs is still shown under its old name.
    const std::string deletedTarget = target + " (deleted)";
    const std::unique_ptr<DIR, int (*)(DIR*)> proc(::opendir("/proc"), ::closedir);
    if (!proc)
        return 0;
    const uid_t me = ::getuid();
    const pid_t self = ::getpid();
    std::vector<pollfd> killed;
    while (const dirent* entry = ::readdir(proc.get())) {
        if (!AllDigits(entry->d_name))
            continue;
        const pid_t pid = static_cast<pid_t>(std::atol(entry->d_name));
        const std::string dir = std::string("/proc/") + entry->d_name;
        struct stat st {};
        if (pid == self || ::stat(dir.c_str(), &st) != 0 || st.st_uid != me)
            continue;
        // The descriptor pins this very process, so a number reused after the check below
        // can never direct the signal at another one.
        const int pidfd = ::pidfd_open(pid, 0);
        if (pidfd < 0)
            continue;
        const std::string exe = ExecutableOf(dir);
        if ((exe == target || exe == deletedTarget) && ::pidfd_send_signal(pidfd, SIGKILL, nullptr, 0) == 0)
            killed.push_back({pidfd, POLLIN, 0});
        else
            ::close(pidfd);
    }
    const std::size_t count = killed.size();
    WaitUntilGone(killed);
    return count;
}

} // namespace platform
