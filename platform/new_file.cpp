#include "platform/files.h"
#include "platform/output_file.h"
#include "platform/sibling_temp_file.h"

#include <cerrno>

namespace platform {

bool WriteNewFile(std::string_view path, std::string_view bytes) {
    {
        SiblingTempFile file(path);
        if (!file.Write(bytes))
            return false;
        if (file.CreateTarget())
            return true;
        // Only a file system without hard links (FAT on a USB stick) goes on below.
        if (errno != EPERM && errno != EOPNOTSUPP)
            return false;
    }
    // Created exclusively and written in place: a reader may see it while it grows.
    OutputFile file;
    if (!file.CreateNew(path))
        return false;
    if (file.Write(bytes))
        return true;
    file.Close();
    DeleteFile(path);
    return false;
}

} // namespace platform
