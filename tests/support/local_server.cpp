/*
 * Starts the Python test server as a child process and learns its port from the first line the
 * server prints. It then builds URLs from the scheme and host names that the options chose, and
 * reads the request log that the server appends to. When no port arrives, the constructor kills
 * the child and leaves port_ at 0, which makes Running() false.
 */
#include "tests/support/local_server.h"
#include "tests/support/test_paths.h"

#include "tests/support/temp_dir.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

// The server inherits the test's own environment.
extern char** environ;

namespace testsupport {
namespace {

std::string ScriptPath()
{
    return SourceDir() + "/tests/support/test_server.py";
}

// Reads the port line the script prints once it listens; 0 when none comes in time.
int ReadPortLine(int fd)
{
    using Clock = std::chrono::steady_clock;
    // One deadline covers the whole line: each poll waits only for the time still left, and an
    // interrupted poll or read is retried.
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    std::string line;
    while (Clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        const int ready = poll(&p, 1, static_cast<int>(left > 0 ? left : 0));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return 0;
        }
        char c = 0;
        const ssize_t got = read(fd, &c, 1);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Zero bytes means the script closed its output or ended before it printed a port.
        if (got <= 0) {
            return 0;
        }
        if (c == '\n') {
            // atoi yields 0 for a line that is not a number, which the caller treats like no line
            // at all; "43125" gives 43125.
            return std::atoi(line.c_str());
        }
        line += c;
    }
    return 0;
}

} // namespace

LocalServer::LocalServer(const LocalServerOptions& options)
{
    logPath_ = MakeTempFile("quorvane-server-log");
    std::vector<std::string> args{"/usr/bin/python3", ScriptPath(), "--log", logPath_};
    if (options.blog) {
        args.push_back("--blog");
    }
    if (options.posts > 0) {
        args.insert(args.end(), {"--posts", std::to_string(options.posts)});
    }
    if (options.seed > 0) {
        args.insert(args.end(), {"--seed", std::to_string(options.seed)});
    }
    if (!options.reason.empty()) {
        args.insert(args.end(), {"--reason", options.reason});
    }
    if (options.tls) {
        args.push_back("--tls");
        scheme_ = "https";
    }
    if (!options.misbehave.empty()) {
        args.insert(args.end(), {"--misbehave", options.misbehave});
    }
    if (!options.filesDir.empty()) {
        args.insert(args.end(), {"--files", options.filesDir});
    }
    if (options.ipv6) {
        args.push_back("--ipv6");
        host_ = listenHost_ = "[::1]";
    }
    // This is applied after ipv6, so a host name replaces "[::1]" in BaseUrl while ProxyUrl keeps
    // the address the server listens on.
    if (!options.host.empty()) {
        args.insert(args.end(), {"--host", options.host});
        host_ = options.host;
    }
    // The pointers point into args, which is not changed again before the spawn has run.
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    int fds[2];
    // O_CLOEXEC keeps both pipe ends out of the child; the dup2 action gives the child only a copy
    // of the write end, as its standard output.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its write end, so the read end sees end of file when the child exits, and
    // ReadPortLine returns at once instead of at the deadline.
    close(fds[1]);
    if (rc == 0) {
        pid_ = pid;
        port_ = ReadPortLine(fds[0]);
    }
    close(fds[0]);
    // A started server that gave no port is killed and reaped; setting pid_ to -1 keeps the
    // destructor from signalling it again.
    if (pid_ > 0 && port_ <= 0) {
        port_ = 0;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

LocalServer::~LocalServer()
{
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        // waitpid is repeated after EINTR so that the child is reaped before the log file is
        // removed.
        while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    std::error_code ignored;
    std::filesystem::remove(logPath_, ignored);
}

std::string LocalServer::BaseUrl() const
{
    return scheme_ + "://" + host_ + ":" + std::to_string(port_);
}

std::string LocalServer::ProxyUrl() const
{
    return "http://" + listenHost_ + ":" + std::to_string(port_);
}

std::string LocalServer::Url(std::string_view path) const
{
    return BaseUrl() + std::string(path);
}

std::string LocalServer::OtherHostUrl(std::string_view path) const
{
    // This ignores the host and ipv6 options and always names localhost.
    return scheme_ + "://localhost:" + std::to_string(port_) + std::string(path);
}

std::vector<LoggedRequest> LocalServer::Requests() const
{
    std::vector<LoggedRequest> requests;
    std::ifstream in(logPath_);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        LoggedRequest r;
        // Whitespace separates the three fields; a short line leaves the missing fields empty.
        fields >> r.method >> r.target >> r.host;
        requests.push_back(std::move(r));
    }
    return requests;
}

std::size_t LocalServer::CountRequests(std::string_view target) const
{
    std::size_t n = 0;
    for (const auto& r : Requests()) {
        // The comparison is exact: "/a?b=1" is not counted for "/a".
        n += r.target == target ? 1 : 0;
    }
    return n;
}

// The temporary stream truncates the log when it is constructed and closes at the end of the
// statement.
void LocalServer::ClearRequests()
{
    // The server appends; truncating in place keeps its file offset valid (O_APPEND).
    std::ofstream(logPath_, std::ios::trunc);
}

} // namespace testsupport
