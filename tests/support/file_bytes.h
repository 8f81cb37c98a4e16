#pragma once
// Whole files as bytes, for tests that check what the program wrote or prepare what it reads.
#include <map>
#include <string>

namespace testsupport {

// The file's bytes; "" when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// Replaces the file with `bytes`, creating the folders above it.
void WriteWholeFile(const std::string& path, const std::string& bytes);

// Whether the path names a regular file (a link to one counts) that its owner may execute.
bool IsExecutable(const std::string& path);

// What a folder holds, for checks that nothing in it changed: every entry below it by its path
// relative to the folder, as "folder", "link to TARGET" (never followed), "other" (a pipe, a
// device), or the file's size and a digest of its bytes.
std::map<std::string, std::string> FolderContents(const std::string& folder);

} // namespace testsupport
