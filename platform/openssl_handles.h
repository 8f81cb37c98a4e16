#pragma once
// Owning handles for the OpenSSL objects that the signature check (and the tests that make
// keys) use.
#include <memory>
#include <openssl/bio.h>
#include <openssl/evp.h>

namespace platform {

struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
struct PkeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using BioHandle = std::unique_ptr<BIO, BioFree>;
using PkeyHandle = std::unique_ptr<EVP_PKEY, PkeyFree>;
using MdCtxHandle = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;

} // namespace platform
