#include "platform/file_install.h"
#include "platform/files.h"
#include "platform/sibling_temp_file.h"

#include <cerrno>

namespace platform {

bool CreateTargetOrCopy(SiblingTempFile& file)
{
    if (file.CreateTarget())
        return true;
    // Only a file system without hard links (FAT on a USB stick) goes on below.
    if ((errno != EPERM && errno != EOPNOTSUPP) || file.TempPath().empty())
        return false;
    // Created exclusively and written in place: a reader may see it while it grows.
    return CopyFileNoReplace(file.TempPath(), file.Target());
}

bool WriteNewFile(std::string_view path, std::string_view bytes)
{
    SiblingTempFile file(path);
    return file.Write(bytes) && CreateTargetOrCopy(file);
}

} // namespace platform
