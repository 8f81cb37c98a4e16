#include "platform/dynamic_library.h"

#include "platform/files.h"

#include <utility>

#include <dlfcn.h>

namespace platform {

DynamicLibrary::~DynamicLibrary()
{
    Close();
}

bool DynamicLibrary::Open(std::string_view path)
{
    Close();
    // A name without "/" would make the loader search its own paths instead of this file.
    if (path.find('/') == std::string_view::npos || !FileExists(path))
        return false;
    handle_ = ::dlopen(std::string(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    return handle_ != nullptr;
}

void* DynamicLibrary::Symbol(const char* name) const
{
    if (handle_ == nullptr || name == nullptr)
        return nullptr;
    return ::dlsym(handle_, name);
}

void DynamicLibrary::Close()
{
    if (handle_ != nullptr)
        ::dlclose(std::exchange(handle_, nullptr));
}

} // namespace platform
