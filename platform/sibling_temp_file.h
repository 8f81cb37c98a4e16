#pragma once
// A temporary file in the folder of a target path, written and then put in the target's place
// whole: by rename (replacing what was there) or by link (only while the name is free). Until
// then nobody sees a part of it under the target's name; unless it is put in place, it is
// deleted when its owner goes away.
#include <string>
#include <string_view>

namespace platform {

class SiblingTempFile {
public:
    // Created with the mode any new file gets (0666 less the process's umask), under a short
    // name of its own: the target's name may already be as long as names can be.
    explicit SiblingTempFile(std::string_view target);
    ~SiblingTempFile();
    SiblingTempFile(const SiblingTempFile&) = delete;
    SiblingTempFile& operator=(const SiblingTempFile&) = delete;

    bool Valid() const { return fd_ >= 0; }
    // Writes all bytes; false on a write error or when the file could not be made.
    bool Write(std::string_view bytes);
    bool SetMode(unsigned mode);
    bool Sync();
    // Closes the file and renames it over the target; false (and the file goes) on failure.
    bool ReplaceTarget();
    // Closes the file and links it to the target's name, which fails when that name exists
    // (whatever it is): an exclusive creation of a whole file. It may be tried again.
    bool CreateTarget();

    const std::string& Target() const { return target_; }
    const std::string& TempPath() const { return temp_; } // empty once gone

private:
    bool Close();
    std::string target_;
    std::string temp_;
    int fd_ = -1;
};

// Puts a written temporary file in place under its target's name, only while that name is
// free. On a file system without hard links (FAT on a USB stick) the target is created
// exclusively instead and the bytes copied into it, so a reader may see it while it grows.
bool CreateTargetOrCopy(SiblingTempFile& file);

} // namespace platform
