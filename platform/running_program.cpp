/*
 * Answers questions about the running process from Linux's /proc files, and starts other programs
 * detached from it with posix_spawn. The spawn path sets up attributes and file actions, spawns
 * the program, and then frees them.
 */
#include "platform/running_program.h"

#include <cerrno>
#include <csignal>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

std::string ExecutablePath()
{
    std::string exe(256, '\0');
    for (;;) {
        // readlink writes no terminating NUL and silently truncates, so a result that fills the
        // buffer may be cut off: the buffer doubles and the link is read again. For example, a
        // 300-byte path gives 256 on the first call, then 300 with a 512-byte buffer.
        const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size());
        if (n < 0)
            return {};
        if (static_cast<std::size_t>(n) < exe.size()) {
            exe.resize(static_cast<std::size_t>(n));
            return exe;
        }
        exe.resize(exe.size() * 2);
    }
}

std::string ProgramParameter(int n)
{
    // The raw command line: the GUI toolkit removes the options it understands from argv.
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::size_t start = 0;
    for (int index = 0; start < all.size(); ++index) {
        // Arguments are NUL-separated and index 0 is the program's name, so "app\0-x\0" gives "-x"
        // for n 1. A last argument without a NUL ends at the end of the data.
        const std::size_t end = std::min(all.find('\0', start), all.size());
        if (index == n)
            return all.substr(start, end - start);
        start = end + 1;
    }
    return {};
}

bool StartDetachedProgram(const std::vector<std::string>& argv)
{
    if (argv.empty())
        return false;
    std::vector<std::string> args = argv;
    std::vector<char*> pointers;
    for (std::string& a : args)
        pointers.push_back(a.data());
    pointers.push_back(nullptr);

    posix_spawnattr_t attr;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_init(&actions);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    // The child starts with no blocked signal and every handler at its default, whatever this
    // process has set.
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    // A session of its own: the end of this process or of its terminal does not reach it.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // Standard input and output use /dev/null and descriptors from 3 on are closed, so only
    // standard error is inherited.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, args[0].c_str(), &actions, &attr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    return rc == 0;
}

} // namespace platform
