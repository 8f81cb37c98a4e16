#pragma once
// Putting program files into place: a move that never replaces what is there, and the
// execute permission of a file that has been checked.
#include <string_view>

namespace platform {

// Renames `from` to `to` (same file system) only when nothing of the name `to` exists; the
// test and the rename are one step. False when either name is unusable or `to` exists.
bool MoveFileNoReplace(std::string_view from, std::string_view to);

// Gives the file the execute permission for everyone who may read it. False when the file
// is not a regular file or its mode cannot be changed.
bool MakeExecutable(std::string_view path);

// True when the file has the execute permission for its owner.
bool IsExecutable(std::string_view path);

} // namespace platform
