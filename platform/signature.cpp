#include "platform/signature.h"

#include "platform/files.h"
#include "platform/openssl_handles.h"

#include <optional>
#include <openssl/err.h>
#include <openssl/pem.h>

namespace platform {
namespace {

constexpr std::size_t kEd25519SignatureSize = 64;

bool Verify(std::string_view data, std::string_view signature, std::string_view pem)
{
    if (signature.size() != kEd25519SignatureSize) {
        return false;
    }
    BioHandle bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio) {
        return false;
    }
    PkeyHandle key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    if (!key || EVP_PKEY_is_a(key.get(), "ED25519") != 1) {
        return false;
    }
    MdCtxHandle ctx(EVP_MD_CTX_new());
    // Ed25519 signs the message itself: no separate digest, one-shot verification.
    return ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) == 1
        && EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                            reinterpret_cast<const unsigned char*>(data.data()), data.size())
        == 1;
}

// Read through the file helpers: a key file that is a FIFO or a device must not hold the
// program, nor a huge one fill its memory.
std::optional<std::string> ReadKey(const std::string& publicKeyFile)
{
    return ReadFileBytes(publicKeyFile, SmallTextFileLimit);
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
    message->insert(0, messagePrefix);
    return VerifySignatureWithKey(*message, signature, publicKeyPem);
}

bool VerifySignature(std::string_view data, std::string_view signature, const std::string& publicKeyFile)
{
    const std::optional<std::string> pem = ReadKey(publicKeyFile);
    return pem && VerifySignatureWithKey(data, signature, *pem);
}

bool VerifyFileSignature(const std::string& file, std::string_view signature, const std::string& publicKeyFile)
{
    const std::optional<std::string> pem = ReadKey(publicKeyFile);
    return pem && VerifyFileSignatureWithKey(file, signature, *pem);
}

} // namespace platform
