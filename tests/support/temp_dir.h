#pragma once
// Temporary files and folders for tests, below $TMPDIR (or /tmp).
#include "platform/temp_folder.h"

#include <string>
#include <string_view>

namespace testsupport {

// Creates an empty file with a unique name starting with `prefix`; returns its path.
std::string MakeTempFile(std::string_view prefix);

// A fresh empty folder, private to this user, removed with everything in it by the destructor,
// or by the program's end when a test ends the process (core::EndProgram runs no destructors).
class TempDir {
public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; } // no trailing "/"
    std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }

private:
    platform::PrivateTempFolder folder_;
    std::string path_;
};

} // namespace testsupport
