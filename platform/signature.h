#pragma once
// Check of downloaded program files: a detached Ed25519 signature (the 64 raw bytes that
// `openssl pkeyutl -sign -rawin` writes) verified against a public key given as PEM text.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The largest file whose signature is checked: the whole file is held in memory (Ed25519 signs
// the message itself), so a bigger one fails the check instead of exhausting memory.
inline constexpr std::int64_t SignedFileLimit = std::int64_t{256} * 1024 * 1024;

// True only when `signature` is a valid Ed25519 signature of `data` by the key in
// `publicKeyPem` (the key's text, read once by the caller so that it cannot change between
// checks). A key that cannot be read, a key of another type, or a signature of the wrong
// length or value all give false.
// The file's check takes `messagePrefix` followed by the file's bytes as the signed message, so
// that a signature can bind the bytes to what the prefix says about them (a name, a version);
// a file that cannot be read, or one above SignedFileLimit, gives false.
bool VerifySignatureWithKey(std::string_view data, std::string_view signature, std::string_view publicKeyPem);
bool VerifyFileSignatureWithKey(const std::string& file, std::string_view signature, std::string_view publicKeyPem,
                                std::string_view messagePrefix = {});

} // namespace platform
