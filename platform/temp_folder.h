#pragma once
// A private temporary folder: made for one task, readable only by this user (so nobody else can
// plant a file or a link in it under a name the program uses), and removed with everything in
// it when its owner goes away, also when the program ends without unwinding (EndProgram calls
// RemoveTempFoldersOfThisProcess). Its owner holds a lock on it for as long as the process
// lives, so a folder that a killed program left behind is told from one in use by its lock.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The name form of the folders made in the user's temporary folder (six characters follow).
inline constexpr const char* TempFolderPrefix = "quorvane-";

class PrivateTempFolder {
public:
    // In the user's temporary folder, named "quorvane-" and six random letters and digits.
    PrivateTempFolder();
    // In `parent` (ending in "/"), named `prefix` and six random letters and digits.
    PrivateTempFolder(std::string_view parent, std::string_view prefix);
    ~PrivateTempFolder();
    PrivateTempFolder(PrivateTempFolder&& other) noexcept;
    PrivateTempFolder& operator=(PrivateTempFolder&&) = delete;
    PrivateTempFolder(const PrivateTempFolder&) = delete;
    PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;

    bool Made() const { return !path_.empty(); }
    // The folder, ending in "/"; "" when it could not be made (or is no longer owned).
    const std::string& Path() const { return path_; }
    // Removes the folder and everything in it now.
    void Remove();
    // Leaves the folder where it is, unlocked: nothing removes it when its owner goes away, and
    // it counts as left behind.
    void Keep();

    // The folders of that name form in `parent` that no living owner holds (left behind by a
    // program that was killed, or kept), each now owned and locked by the caller. Only folders
    // of this user that nobody else may enter are taken.
    static std::vector<PrivateTempFolder> Abandoned(std::string_view parent, std::string_view prefix);

private:
    PrivateTempFolder(std::string path, int lock);
    void Release();

    std::string path_;
    int lock_ = -1;
};

// Removes every private temporary folder that this process made or took over and still owns.
// For the ways out that skip destructors; a forked child leaves its parent's folders alone.
void RemoveTempFoldersOfThisProcess();

} // namespace platform
