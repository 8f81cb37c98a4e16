#include "platform/file_install.h"

#include <cstdlib>
#include <memory>
#include <string>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool MoveFileNoReplace(std::string_view from, std::string_view to)
{
    const std::string source(from);
    const std::string target(to);
    return ::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0;
}

bool NameExists(std::string_view path)
{
    struct stat st {};
    return ::lstat(std::string(path).c_str(), &st) == 0;
}

bool IsFolderItself(std::string_view path)
{
    struct stat st {};
    return ::lstat(std::string(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ResolvedPath(std::string_view path)
{
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(std::string(path).c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

bool MakeExecutable(std::string_view path)
{
    const std::string file(path);
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    bool changed = false;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const mode_t readable = st.st_mode & (S_IRUSR | S_IRGRP | S_IROTH);
        changed = ::fchmod(fd, (st.st_mode & 07777) | (readable >> 2)) == 0;
    }
    ::close(fd);
    return changed;
}

} // namespace platform
