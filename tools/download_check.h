#pragma once
// The check that a downloaded program file comes unaltered from the maker, for the place and
// the role it is meant for: the maker publishes a detached Ed25519 signature of every such file
// at the file's address + ".sig"; it must verify against the maker's public key in the program
// folder.
#include <optional>
#include <string>
#include <string_view>

namespace tools {

// The public key's file in the program folder.
inline constexpr const char* MakersKeyFile = "quorvane-update.pub";

// What a signed file is for: the new executable of an update (its list's line 1), or any other
// file (the update's further files, the downloader fetched before a crawl).
inline constexpr std::string_view ProgramRole = "program";
inline constexpr std::string_view FileRole = "file";

// The maker's key as the program folder holds it now (its PEM text); nothing when there is no
// key file. Read before anything is downloaded, so that no download can change the key the
// downloads are checked against.
std::optional<std::string> ReadMakersKey();

// What the signature covers before the file's bytes: the file's role, a LF, its target name
// (UTF-8), a LF, the version stamp the file is published under, a LF. None holds a line break
// (the update list has none inside a field), so a signature made for one role, name and stamp
// fits no other.
std::string SignedMessagePrefix(std::string_view role, std::string_view targetName, std::string_view stamp);

// True only when the signature fetched from fileUrl + ".sig" is valid under `key` for the
// message SignedMessagePrefix(role, targetName, stamp) followed by the contents of `file`. No
// key, no signature, or one that does not verify: false.
bool PassesDownloadCheck(const std::string& file, const std::string& fileUrl, const std::optional<std::string>& key,
                         std::string_view role, std::string_view targetName, std::string_view stamp);

} // namespace tools
