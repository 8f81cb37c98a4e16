#pragma once
// The check that a downloaded program file comes unaltered from the maker: the maker
// publishes a detached Ed25519 signature of every such file at the file's address + ".sig";
// it must verify against the maker's public key in the program folder.
#include <string>

namespace tools {

// The public key's file in the program folder.
inline constexpr const char* MakersKeyFile = "quorvane-update.pub";

// True only when the signature fetched from fileUrl + ".sig" is valid for the contents of
// `file` under the key in the program folder. No key file, no signature, or one that does
// not verify: false.
bool PassesDownloadCheck(const std::string& file, const std::string& fileUrl);

} // namespace tools
