#pragma once
// Check of downloaded program files: a detached Ed25519 signature (the 64 raw bytes that
// `openssl pkeyutl -sign -rawin` writes) verified against a public key in a PEM file.
#include <string>
#include <string_view>

namespace platform {

// True only when `signature` is a valid Ed25519 signature of `data` by the key in the PEM
// file `publicKeyFile`. A missing or unreadable key file, a key of another type, or a
// signature of the wrong length or value all give false.
bool VerifySignature(std::string_view data, std::string_view signature, const std::string& publicKeyFile);

// The same for the whole contents of `file`; a file that cannot be read gives false.
bool VerifyFileSignature(const std::string& file, std::string_view signature, const std::string& publicKeyFile);

} // namespace platform
