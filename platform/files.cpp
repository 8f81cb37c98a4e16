/*
 * Reads, writes, tests and deletes files through POSIX calls. ReadFileBytes opens without
 * blocking, then checks the type and takes a shared lock on the descriptor. It enforces the size
 * limit both before and during the read, and ReadTextFile repairs invalid UTF-8 afterwards.
 * WriteFileAtomically writes into a SiblingTempFile, syncs it and only then calls ReplaceTarget.
 */
#include "platform/files.h"

#include "platform/descriptor.h"
#include "platform/output_file.h"
#include "platform/sibling_temp_file.h"
#include "platform/utf8.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

bool StatPath(std::string_view path, struct stat& st)
{
    return ::stat(std::string(path).c_str(), &st) == 0;
}

} // namespace

bool FileExists(std::string_view path)
{
    struct stat st {};
    return StatPath(path, st) && S_ISREG(st.st_mode);
}

bool FolderExists(std::string_view path)
{
    struct stat st {};
    return StatPath(path, st) && S_ISDIR(st.st_mode);
}

// Gives -1 when the path cannot be stat'ed and -2 for a folder; every other type reports st_size.
std::int64_t FileSize(std::string_view path)
{
    struct stat st {};
    if (!StatPath(path, st))
        return -1;
    if (S_ISDIR(st.st_mode))
        return -2;
    return static_cast<std::int64_t>(st.st_size);
}

bool DeleteFile(std::string_view path)
{
    const std::string p(path);
    struct stat st {};
    // lstat is used, so a link is deleted itself and never its target; folders are refused.
    if (::lstat(p.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    return ::unlink(p.c_str()) == 0;
}

std::optional<std::string> ReadFileBytes(std::string_view path, std::int64_t maxBytes)
{
    // Non-blocking, so that opening a FIFO does not wait for a writer; the type is checked on
    // the open descriptor, so the file cannot be swapped between check and read.
    Descriptor file{::open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    if (file.fd < 0)
        return std::nullopt;
    struct stat st {};
    // LOCK_NB makes the read fail at once, instead of waiting, when another process holds an
    // exclusive flock.
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(file.fd, LOCK_SH | LOCK_NB) != 0)
        return std::nullopt;
    const bool limited = maxBytes != AnySize;
    // With maxBytes equal to AnySize there is no limit; otherwise a file that is already larger
    // fails before any read.
    if (limited && st.st_size > maxBytes)
        return std::nullopt;
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        if (limited && static_cast<std::int64_t>(bytes.size()) > maxBytes)
            return std::nullopt; // grew while being read
    }
    return bytes;
}

std::optional<std::string> ReadTextFile(std::string_view path, std::int64_t maxBytes)
{
    std::optional<std::string> bytes = ReadFileBytes(path, maxBytes);
    // RepairUtf8 runs only on invalid text, so valid files are returned as read.
    if (bytes && !IsValidUtf8(*bytes))
        *bytes = RepairUtf8(*bytes);
    return bytes;
}

bool WriteTextFile(std::string_view path, std::string_view text)
{
    OutputFile file;
    return file.Create(path) && file.Write(text);
}

bool WriteFileAtomically(std::string_view path, std::string_view bytes)
{
    SiblingTempFile file(path);
    struct stat old {};
    // A file being replaced keeps its mode; a new one gets the mode any new file gets.
    const bool modeKept = !StatPath(path, old) || file.SetMode(old.st_mode & 07777);
    // Each step runs only after the previous one succeeded, so the target is replaced only after
    // the bytes are written and synced.
    return modeKept && file.Write(bytes) && file.Sync() && file.ReplaceTarget();
}

} // namespace platform
