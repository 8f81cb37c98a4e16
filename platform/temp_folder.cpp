#include "platform/temp_folder.h"

#include "platform/files.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {

PrivateTempFolder::PrivateTempFolder()
{
    std::string name = TempDirectory() + "quorvane-XXXXXX";
    if (::mkdtemp(name.data()) != nullptr) // mode 0700
        path_ = name + "/";
}

PrivateTempFolder::~PrivateTempFolder()
{
    if (path_.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored); // links inside are removed, never followed
}

} // namespace platform
