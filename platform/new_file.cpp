#include "platform/descriptor.h"
#include "platform/files.h"
#include "platform/output_file.h"
#include "platform/sibling_temp_file.h"

#include <cerrno>
#include <memory>

#include <fcntl.h>

namespace platform {

namespace {

// The temporary file's bytes into the open target, in pieces.
bool CopyInto(const std::string& from, OutputFile& to) {
    const Descriptor in{::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)};
    if (in.fd < 0)
        return false;
    constexpr std::size_t Piece = 1 << 16;
    const std::unique_ptr<char[]> buffer(new char[Piece]);
    for (;;) {
        const ssize_t n = ::read(in.fd, buffer.get(), Piece);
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

bool CreateTargetOrCopy(SiblingTempFile& file) {
    if (file.CreateTarget())
        return true;
    // Only a file system without hard links (FAT on a USB stick) goes on below.
    if ((errno != EPERM && errno != EOPNOTSUPP) || file.TempPath().empty())
        return false;
    // Created exclusively and written in place: a reader may see it while it grows.
    OutputFile target;
    if (!target.CreateNew(file.Target()))
        return false;
    if (CopyInto(file.TempPath(), target))
        return true;
    target.Close();
    DeleteFile(file.Target());
    return false;
}

bool WriteNewFile(std::string_view path, std::string_view bytes) {
    SiblingTempFile file(path);
    return file.Write(bytes) && CreateTargetOrCopy(file);
}

} // namespace platform
