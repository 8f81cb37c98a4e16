#pragma once
// A shared library loaded at run time from a file, its functions looked up by name.
#include <string>
#include <string_view>

namespace platform {

// RAII owner of one loaded library; closed by Close or the destructor. Not copyable.
class DynamicLibrary {
public:
    DynamicLibrary() = default;
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // Loads the library from exactly this file (no search path), every symbol bound at once, so
    // a library that needs something missing fails here and not at a later call. Only a
    // regular file is tried: a FIFO or a device would block or mislead the loader. A library
    // already open is closed first. False when it cannot be loaded.
    bool Open(std::string_view path);
    bool IsOpen() const { return handle_ != nullptr; }
    // The address of the exported symbol, nullptr when no library is open or it has no such name.
    void* Symbol(const char* name) const;
    void Close();

private:
    void* handle_ = nullptr;
};

} // namespace platform
