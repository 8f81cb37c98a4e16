#include "platform/output_file.h"

#include <cerrno>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

OutputFile::~OutputFile()
{
    Close();
}

bool OutputFile::Create(std::string_view path)
{
    return Open(path, false);
}

bool OutputFile::CreateNew(std::string_view path)
{
    return Open(path, true);
}

bool OutputFile::Open(std::string_view path, bool mustBeNew)
{
    Close();
    // Non-blocking, so that a FIFO of that name cannot hold the program; only a regular file
    // is written.
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (mustBeNew ? O_EXCL : 0);
    const int fd = ::open(std::string(path).c_str(), flags, 0666);
    if (fd < 0)
        return false;
    struct stat st {};
    // Emptied only once the lock is ours, so a file held elsewhere keeps its contents.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

bool OutputFile::Write(std::string_view bytes)
{
    if (fd_ < 0)
        return false;
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool OutputFile::Holds(std::string_view path) const
{
    struct stat held {
    }, named{};
    return fd_ >= 0 && ::fstat(fd_, &held) == 0 && ::stat(std::string(path).c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

void OutputFile::Close()
{
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
}

} // namespace platform
