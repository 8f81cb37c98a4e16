#pragma once
// Files and folders. Paths are UTF-8 with "/" as separator. Files written here are held with
// an exclusive lock while open (see platform/output_file.h), and the readers below refuse a
// file that such a writer holds, as an exclusive open does.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A regular file (a link to one counts); a folder of that name is not a file.
bool FileExists(std::string_view path);
bool FolderExists(std::string_view path);
// Size in bytes; -1 when nothing of that name exists or it cannot be examined, -2 for a folder.
std::int64_t FileSize(std::string_view path);

// Makes one folder level; true when this call created it.
bool CreateFolder(std::string_view path);
// Makes every missing level of the path, one at a time; true when the whole path is a folder
// at the end, false as soon as a level cannot be made. A level another thread or process
// makes at the same moment counts as made.
bool CreateDirectoryTree(std::string_view path);

// Deletes one file (never a folder); true when it is gone by this call.
bool DeleteFile(std::string_view path);
// A file found directly in a folder: its name, and the identity of what that name led to.
struct FolderFile {
    std::string name;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool link = false; // a symbolic link (its own identity, not its target's)
};
// The entries directly in the folder now: everything but folders, and but the file `keep`
// names (when given), for deleting exactly those later.
std::vector<FolderFile> ListFilesIn(std::string_view folder, std::string_view keep = {});
// Deletes each listed file whose name still leads to the same file: a file made since under
// the same name stays. Returns the number deleted; failures are skipped.
std::size_t DeleteListedFiles(std::string_view folder, const std::vector<FolderFile>& files);

// No limit on the size of a file read.
inline constexpr std::int64_t AnySize = -1;
// The limit for the program's own small text files (settings, language texts, URL filters):
// a larger file is not one of them, and reading it could exhaust memory.
inline constexpr std::int64_t SmallTextFileLimit = std::int64_t{4} * 1024 * 1024;

// The whole file as bytes; nothing when it cannot be opened, another writer holds it, it is
// not a regular file (a folder, a FIFO, a device: never waited on) or it holds more than
// maxBytes (when maxBytes is not AnySize).
std::optional<std::string> ReadFileBytes(std::string_view path, std::int64_t maxBytes = AnySize);
// The whole file as valid UTF-8 (invalid sequences become U+FFFD; a byte-order mark stays).
std::optional<std::string> ReadTextFile(std::string_view path, std::int64_t maxBytes = AnySize);
// Creates or empties the file and writes the text as it is (UTF-8, no byte-order mark added).
bool WriteTextFile(std::string_view path, std::string_view text);
// Writes a temporary file in the same folder and renames it over `path`, so a reader sees
// either the old or the new contents, never a part.
bool WriteFileAtomically(std::string_view path, std::string_view bytes);
// Creates `path` holding `bytes`, only when nothing of that name exists (a dangling link
// counts). The bytes go to a temporary file in the same folder that takes the name only once
// complete, so the name never shows a part, and of two writers only one creates it. False when
// the name exists or the file cannot be written.
bool WriteNewFile(std::string_view path, std::string_view bytes);

// A path that names an empty regular file which nobody can write to, for as long as this
// process runs, on no disk (a sealed file in memory, reached through /proc): for programs that
// must be told to read a settings file of nothing. "" when the system cannot make one.
std::string EmptyFilePath();

// The folder of the running executable, ending in "/".
std::string ProgramDirectory();
// The user's temporary folder ($TMPDIR, else /tmp), ending in "/".
std::string TempDirectory();

} // namespace platform
