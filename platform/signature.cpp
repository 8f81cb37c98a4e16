/*
 * Checks detached Ed25519 signatures with OpenSSL. The local Verify runs the checks in order:
 * signature length, PEM parsing, key type, then one-shot verification. VerifySignatureWithKey
 * wraps Verify and clears the thread's OpenSSL error queue afterwards. VerifyFileSignatureWithKey
 * reads a file within SignedFileLimit, puts the prefix in front and verifies the result.
 */
#include "platform/signature.h"

#include "platform/files.h"
#include "platform/openssl_handles.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <optional>

namespace platform {
namespace {

constexpr std::size_t kEd25519SignatureSize = 64;

bool Verify(std::string_view data, std::string_view signature, std::string_view pem)
{
    // A signature of the wrong length is rejected before any PEM parsing.
    if (signature.size() != kEd25519SignatureSize) {
        return false;
    }
    BioHandle bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio) {
        return false;
    }
    PkeyHandle key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    // Only an Ed25519 key gets through; a PEM holding any other key type returns false here.
    if (!key || EVP_PKEY_is_a(key.get(), "ED25519") != 1) {
        return false;
    }
    MdCtxHandle ctx(EVP_MD_CTX_new());
    // Ed25519 signs the message itself: no separate digest, one-shot verification.
    return ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
           EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                            reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
}

} // namespace

bool VerifySignatureWithKey(std::string_view data, std::string_view signature, std::string_view publicKeyPem)
{
    const bool ok = Verify(data, signature, publicKeyPem);
    ERR_clear_error(); // a failed check leaves entries in this thread's error queue
    return ok;
}

bool VerifyFileSignatureWithKey(const std::string& file, std::string_view signature, std::string_view publicKeyPem,
                                std::string_view messagePrefix)
{
    std::optional<std::string> message = ReadFileBytes(file, SignedFileLimit);
    if (!message)
        return false;
    // The prefix goes in front of the file's bytes, so the default empty prefix verifies the
    // file's bytes alone.
    message->insert(0, messagePrefix);
    return VerifySignatureWithKey(*message, signature, publicKeyPem);
}

} // namespace platform
