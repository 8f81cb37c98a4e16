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

// The signature the maker publishes for a program file, bound to its role and place: it signs
// the file's role ("program" for an update's new executable, "file" for any other), a LF, its
// target name, a LF, the version stamp it is published under (empty for the downloader fetched
// before a crawl), a LF, and then the file's bytes.
std::string SignForPlace(std::string_view bytes, std::string_view role, std::string_view name, std::string_view stamp,
                         const std::string& privateKeyFile);

} // namespace testsupport
