/*
 * Writes a file under a random hidden name beside its target and then gives it the target's name
 * by rename or link. The constructor creates the file, the writing calls act on its open
 * descriptor, and ReplaceTarget or CreateTarget ends it. The destructor closes the file and
 * unlinks whatever temp_ still names.
 */
#include "platform/sibling_temp_file.h"

#include <cerrno>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::string RandomSuffix()
{
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 generator{std::random_device{}()};
    // sizeof counts the terminating NUL, so indexes run from 0 to 35 over the 36 letters.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof Letters - 2);
    std::string suffix(8, '\0');
    for (char& c : suffix)
        c = Letters[pick(generator)];
    return suffix;
}

} // namespace

SiblingTempFile::SiblingTempFile(std::string_view target) : target_(target)
{
    const std::size_t slash = target_.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temp_ = folder + ".tmp-" + RandomSuffix();
        // O_EXCL makes the name this object's alone. A taken name (EEXIST) tries another suffix,
        // up to 100 in all, while any other error ends the loop.
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd_ < 0 && errno != EEXIST)
            break;
    }
    // Cleared so the destructor never unlinks a name this object did not create.
    if (fd_ < 0)
        temp_.clear();
}

SiblingTempFile::~SiblingTempFile()
{
    Close();
    if (!temp_.empty())
        ::unlink(temp_.c_str());
}

bool SiblingTempFile::Write(std::string_view bytes)
{
    if (fd_ < 0)
        return false;
    // write may take fewer bytes than given or be interrupted, so it repeats until every byte is
    // written.
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool SiblingTempFile::SetMode(unsigned mode)
{
    return fd_ >= 0 && ::fchmod(fd_, static_cast<mode_t>(mode)) == 0;
}

bool SiblingTempFile::Sync()
{
    return fd_ >= 0 && ::fsync(fd_) == 0;
}

bool SiblingTempFile::Close()
{
    if (fd_ < 0)
        return false;
    const bool closed = ::close(fd_) == 0;
    // The descriptor is given up even when close fails, so close is never repeated on it.
    fd_ = -1;
    return closed;
}

bool SiblingTempFile::ReplaceTarget()
{
    if (!Close() || ::rename(temp_.c_str(), target_.c_str()) != 0)
        return false;
    // The temporary name is now the target's, so it is cleared to keep the destructor from
    // removing it.
    temp_.clear();
    return true;
}

bool SiblingTempFile::CreateTarget()
{
    if (fd_ >= 0 && !Close()) {
        // What was written may not all be in the file: it never takes the target's name.
        ::unlink(temp_.c_str());
        temp_.clear();
        errno = EIO;
        return false;
    }
    // The temporary name goes in either case (the destructor removes it).
    return !temp_.empty() && ::link(temp_.c_str(), target_.c_str()) == 0;
}

} // namespace platform
