#pragma once
// The check that a downloaded program file comes unaltered from the maker: the maker
// publishes a detached Ed25519 signature of every such file at the file's address + ".sig";
// it must verify against the maker's public key in the program folder.
#include <optional>
#include <string>

namespace tools {

// The public key's file in the program folder.
inline constexpr const char* MakersKeyFile = "quorvane-update.pub";

// The maker's key as the program folder holds it now (its PEM text); nothing when there is no
// key file. Read before anything is downloaded, so that no download can change the key the
// downloads are checked against.
std::optional<std::string> ReadMakersKey();

// True only when the signature fetched from fileUrl + ".sig" is valid for the contents of
// `file` under `key`. No key, no signature, or one that does not verify: false.
bool PassesDownloadCheck(const std::string& file, const std::string& fileUrl, const std::optional<std::string>& key);

} // namespace tools
