#pragma once
// Temporary files and folders for tests, below $TMPDIR (or /tmp).
#include <string>
#include <string_view>

namespace testsupport {

// Creates an empty file with a unique name starting with `prefix`; returns its path.
std::string MakeTempFile(std::string_view prefix);

// A fresh empty folder, removed with everything in it by the destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; } // no trailing "/"
    std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }

private:
    std::string path_;
};

} // namespace testsupport
