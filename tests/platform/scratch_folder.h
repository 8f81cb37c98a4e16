#pragma once
// A fresh folder below the temporary folder for one test, removed with its contents.
#include "platform/files.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

class ScratchFolder {
public:
    ScratchFolder() {
        std::string templ = platform::TempDirectory() + "quorvane-test-XXXXXX";
        if (::mkdtemp(templ.data()))
            path_ = templ + "/";
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder, ending in "/"; or a path inside it.
    const std::string& Path() const { return path_; }
    std::string operator/(std::string_view name) const { return path_ + std::string(name); }

private:
    std::string path_;
};
