#pragma once
// Ed25519 keys and signatures made inside a test, for the signature checks of downloaded
// files (platform/signature.h).
#include <string>
#include <string_view>

namespace testsupport {

// A fresh key pair, written as PEM files (PKCS#8 private key, SubjectPublicKeyInfo public
// key). False when a file cannot be written.
bool WriteEd25519KeyPair(const std::string& privateKeyFile, const std::string& publicKeyFile);

// The 64-byte detached signature of `data` by the private key in `privateKeyFile`; empty
// on failure.
std::string SignEd25519(std::string_view data, const std::string& privateKeyFile);

} // namespace testsupport
