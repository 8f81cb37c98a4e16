/*
 * Moves, links and copies files into place, and inspects names and execute bits, through POSIX
 * calls. LinkOrCopyNoReplace copies only when the file system refuses a hard link. The copy
 * creates the target with OutputFile::CreateNew and streams the source in 64 KiB pieces. On
 * failure it deletes the partial target; on success it carries over the owner's execute bit.
 */
#include "platform/file_install.h"

#include "platform/descriptor.h"
#include "platform/files.h"
#include "platform/output_file.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// The file's bytes into the open target, in pieces.
bool CopyInto(const std::string& from, OutputFile& to)
{
    // O_NOFOLLOW makes the open fail on a symbolic link, so a link is never copied through.
    const Descriptor in{::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)};
    if (in.fd < 0)
        return false;
    constexpr std::size_t Piece = 1 << 16;
    const std::unique_ptr<char[]> buffer(new char[Piece]);
    for (;;) {
        const ssize_t n = ::read(in.fd, buffer.get(), Piece);
        // Interrupted reads are retried; any other error fails the copy.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!to.Write(std::string_view(buffer.get(), static_cast<std::size_t>(n))))
            return false;
    }
}

} // namespace

bool MoveFileNoReplace(std::string_view from, std::string_view to)
{
    const std::string source(from);
    const std::string target(to);
    return ::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0;
}

bool MoveFileReplacing(std::string_view from, std::string_view to)
{
    return ::rename(std::string(from).c_str(), std::string(to).c_str()) == 0;
}

bool LinkOrCopyNoReplace(std::string_view from, std::string_view to)
{
    const std::string source(from);
    const std::string target(to);
    if (::link(source.c_str(), target.c_str()) == 0)
        return true;
    // Only EPERM and EOPNOTSUPP lead to a copy; other failures, such as EEXIST for an existing
    // target, give false.
    return (errno == EPERM || errno == EOPNOTSUPP) && CopyFileNoReplace(source, target);
}

bool CopyFileNoReplace(std::string_view from, std::string_view to)
{
    OutputFile target;
    if (!target.CreateNew(to))
        return false;
    const bool copied = CopyInto(std::string(from), target);
    target.Close();
    if (!copied) {
        DeleteFile(to);
        return false;
    }
    // Where the file system keeps permissions at all (FAT gives every file the same).
    if (IsExecutable(from) && !IsExecutable(to))
        MakeExecutable(to);
    return true;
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
    // With a null buffer, realpath allocates the result, which std::free releases here; it returns
    // null when the path cannot be resolved.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(std::string(path).c_str(), nullptr),
                                                               &std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

bool MakeExecutable(std::string_view path)
{
    const std::string file(path);
    // O_NONBLOCK keeps a FIFO from blocking the open; the type is then checked on the descriptor.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    bool changed = false;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // Shifting the read bits right by two gives the matching execute bits; for example, 0644
        // becomes 0755.
        const mode_t readable = st.st_mode & (S_IRUSR | S_IRGRP | S_IROTH);
        changed = ::fchmod(fd, (st.st_mode & 07777) | (readable >> 2)) == 0;
    }
    ::close(fd);
    return changed;
}

bool IsExecutable(std::string_view path)
{
    struct stat st {};
    // stat follows links, and only the owner's execute bit counts.
    return ::stat(std::string(path).c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR) != 0;
}

} // namespace platform
