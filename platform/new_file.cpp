#include "platform/files.h"
#include "platform/sibling_temp_file.h"

namespace platform {

bool WriteNewFile(std::string_view path, std::string_view bytes) {
    SiblingTempFile file(path);
    return file.Write(bytes) && file.CreateTarget();
}

} // namespace platform
