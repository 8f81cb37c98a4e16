#pragma once
// A private temporary folder: made for one task in the user's temporary folder, readable
// only by this user (so nobody else can plant a file or a link in it under a name the
// program uses), and removed with everything in it when its owner goes away.
#include <string>

namespace platform {

class PrivateTempFolder {
public:
    PrivateTempFolder();
    ~PrivateTempFolder();
    PrivateTempFolder(const PrivateTempFolder&) = delete;
    PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;

    bool Made() const { return !path_.empty(); }
    // The folder, ending in "/"; "" when it could not be made.
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

} // namespace platform
