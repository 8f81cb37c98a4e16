#pragma once
// Putting program files into place: moves that never follow a link, what a name stands for,
// and the execute permission of a file that has been checked.
#include <string>
#include <string_view>

namespace platform {

// Renames `from` to `to` (same file system) only when nothing of the name `to` exists; the
// test and the rename are one step. False when either name is unusable or `to` exists.
bool MoveFileNoReplace(std::string_view from, std::string_view to);

// Whether anything has that name: a file, a folder, a pipe, or a link, even one to nothing.
bool NameExists(std::string_view path);
// Whether the name is a folder itself (a link to a folder is not).
bool IsFolderItself(std::string_view path);

// The absolute path with every link and "." or ".." level resolved, without a trailing "/";
// "" when it does not exist.
std::string ResolvedPath(std::string_view path);

// Gives the file the execute permission for everyone who may read it. False when the file
// is not a regular file or its mode cannot be changed.
bool MakeExecutable(std::string_view path);

} // namespace platform
