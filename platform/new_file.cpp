#include "platform/files.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool WriteNewFile(std::string_view path, std::string_view bytes) {
    const std::string target(path);
    const std::size_t slash = target.rfind('/');
    // A short name of its own: the target's name may already be as long as names can be.
    std::string temp = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + ".new-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    bool written = ::fchmod(fd, 0644) == 0;
    while (written && !bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        written = n > 0;
        if (written)
            bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    written = ::close(fd) == 0 && written;
    // link() fails when the name exists, whatever it is: the exclusive creation.
    const bool created = written && ::link(temp.c_str(), target.c_str()) == 0;
    ::unlink(temp.c_str());
    return created;
}

} // namespace platform
