#pragma once
// Putting program files into place: moves that never follow a link, what a name stands for,
// and the execute permission of a file that has been checked.
#include <string>
#include <string_view>

namespace platform {

// Renames `from` to `to` (same file system) only when nothing of the name `to` exists; the
// test and the rename are one step. False when either name is unusable or `to` exists.
bool MoveFileNoReplace(std::string_view from, std::string_view to);
// Renames `from` to `to` (same file system), replacing a file (or link) of the name `to` in one
// step: a program started by that name finds the old file or the new one, never none.
bool MoveFileReplacing(std::string_view from, std::string_view to);

// Gives the file `from` the second name `to` (a hard link), only when nothing of the name `to`
// exists. Where no hard link can be made (a file system without them, such as FAT on a USB
// stick, or a file of another user) `to` is made a copy of `from` instead. False when `to`
// exists or neither works.
bool LinkOrCopyNoReplace(std::string_view from, std::string_view to);
// Creates `to` as a copy of the file `from` (not followed when it is a link), only when nothing
// of that name exists; it keeps the execute permission of `from` where the file system keeps
// permissions. A reader may see it while it grows. False (and nothing of the name `to` is
// left) when it cannot be made whole.
bool CopyFileNoReplace(std::string_view from, std::string_view to);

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

// True when the file has the execute permission for its owner.
bool IsExecutable(std::string_view path);

} // namespace platform
