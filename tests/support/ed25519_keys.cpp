/*
 * Makes Ed25519 key pairs and signatures with OpenSSL for tests. Each OpenSSL object is held in a
 * platform handle, so it is released on every return path. SignForPlace builds the role, name and
 * stamp lines, appends the bytes, and passes the result to SignEd25519, which reads the private
 * key back from its PEM file.
 */
#include "tests/support/ed25519_keys.h"

#include "platform/openssl_handles.h"

#include <openssl/pem.h>

namespace testsupport {

using platform::BioHandle;
using platform::MdCtxHandle;
using platform::PkeyHandle;

bool WriteEd25519KeyPair(const std::string& privateKeyFile, const std::string& publicKeyFile)
{
    PkeyHandle key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    BioHandle priv(BIO_new_file(privateKeyFile.c_str(), "wb"));
    BioHandle pub(BIO_new_file(publicKeyFile.c_str(), "wb"));
    // Both files are opened with "wb", which creates or truncates them, before any result is
    // checked, so a failed key generation can still leave empty files behind.
    return key && priv && pub &&
           PEM_write_bio_PrivateKey(priv.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1 &&
           PEM_write_bio_PUBKEY(pub.get(), key.get()) == 1;
}

std::string SignEd25519(std::string_view data, const std::string& privateKeyFile)
{
    BioHandle bio(BIO_new_file(privateKeyFile.c_str(), "rb"));
    PkeyHandle key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    MdCtxHandle ctx(EVP_MD_CTX_new());
    // Ed25519 signs the whole message in one call with no digest named. `size` starts at the
    // 64-byte capacity and is trimmed to what OpenSSL reports writing.
    std::string signature(64, '\0');
    std::size_t size = signature.size();
    if (!key || !ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                       reinterpret_cast<const unsigned char*>(data.data()), data.size()) != 1) {
        return {};
    }
    signature.resize(size);
    return signature;
}

std::string SignForPlace(std::string_view bytes, std::string_view role, std::string_view name, std::string_view stamp,
                         const std::string& privateKeyFile)
{
    std::string message = std::string(role) + "\n" + std::string(name) + "\n" + std::string(stamp) + "\n";
    message += bytes;
    return SignEd25519(message, privateKeyFile);
}

} // namespace testsupport
