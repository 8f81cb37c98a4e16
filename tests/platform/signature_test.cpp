/*
 * Tests Ed25519 signature checks of buffers and files against PEM public keys. The fixture writes
 * two key pairs into a temporary folder and signs a fixed buffer with the first private key. The
 * tests then require that only the matching data, signature and public key pass. They also require
 * that a file check with a prefix passes only when the same text was signed before the file's
 * bytes.
 */
#include "platform/signature.h"

#include "tests/support/ed25519_keys.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

namespace {

using platform::VerifyFileSignatureWithKey;
using platform::VerifySignatureWithKey;

class SignatureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::WriteEd25519KeyPair(dir_.File("key.pem"), dir_.File("key.pub")));
        ASSERT_TRUE(testsupport::WriteEd25519KeyPair(dir_.File("other.pem"), dir_.File("other.pub")));
        // The explicit length keeps the NUL and the bytes after it in data_, which a C string
        // would cut short.
        data_ = std::string(
            "\x7f"
            "ELF downloaded program\0with a NUL",
            33);
        signature_ = testsupport::SignEd25519(data_, dir_.File("key.pem"));
        // An Ed25519 signature is 64 bytes. The cut and lengthened cases below differ from this
        // length by one byte.
        ASSERT_EQ(signature_.size(), 64u);
    }

    testsupport::TempDir dir_;
    std::string data_;
    std::string signature_;
};

TEST_F(SignatureTest, GoodSignatureOfBufferAndFilePasses)
{
    const std::string key = testsupport::ReadWholeFile(dir_.File("key.pub"));
    EXPECT_TRUE(VerifySignatureWithKey(data_, signature_, key));
    testsupport::WriteWholeFile(dir_.File("wget.dat"), data_);
    EXPECT_TRUE(VerifyFileSignatureWithKey(dir_.File("wget.dat"), signature_, key));

    // An empty buffer still gets a signature, and that signature verifies.
    const std::string empty = testsupport::SignEd25519("", dir_.File("key.pem"));
    EXPECT_TRUE(VerifySignatureWithKey("", empty, key));
}

TEST_F(SignatureTest, EverythingElseFails)
{
    // Flipping one bit in byte 5 of the data, or in byte 40 of the signature, must each make the
    // check fail.
    std::string changedData = data_;
    changedData[5] ^= 1;
    std::string changedSignature = signature_;
    changedSignature[40] ^= 0x10;
    testsupport::WriteWholeFile(dir_.File("garbage.pub"),
                                "-----BEGIN PUBLIC KEY-----\nnot a key\n-----END PUBLIC KEY-----\n");
    // A valid public key of another type (EC P-256).
    testsupport::WriteWholeFile(dir_.File("ec.pub"),
                                "-----BEGIN PUBLIC KEY-----\n"
                                "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEzdBDRnc42WQGll21O786RYCtC3Hz\n"
                                "H4hTWBH8wbhfmIuN73v/3bkgS7g381g8MRYR8TSzoK0HGjEIZgtkiwEPqg==\n"
                                "-----END PUBLIC KEY-----\n");
    // Neither may hold the check: nobody writes to the FIFO, and the device never ends.
    ASSERT_EQ(::mkfifo(dir_.File("fifo.dat").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir_.File("zero.dat"));
    struct Case {
        const char* what;
        std::string data;
        std::string signature;
        std::string key;
    };
    // Each case keeps two of data, signature and key right and spoils the third. A pass would
    // therefore point at that one input.
    const std::vector<Case> cases = {
        {"data changed", changedData, signature_, "key.pub"},
        {"signature changed", data_, changedSignature, "key.pub"},
        {"signature cut short", data_, signature_.substr(0, 63), "key.pub"},
        {"signature with a byte more", data_, signature_ + "x", "key.pub"},
        {"no signature", data_, "", "key.pub"},
        {"another key", data_, signature_, "other.pub"},
        {"no key", data_, signature_, "missing.pub"},
        {"private key given", data_, signature_, "key.pem"},
        {"garbage key", data_, signature_, "garbage.pub"},
        {"key of another type", data_, signature_, "ec.pub"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(VerifySignatureWithKey(c.data, c.signature, testsupport::ReadWholeFile(dir_.File(c.key))))
            << c.what;
    }
    const std::string key = testsupport::ReadWholeFile(dir_.File("key.pub"));
    // The file form of the check must also return false, without blocking, for a missing file, for
    // a FIFO with no writer, and for an endless device.
    for (const char* file : {"missing.dat", "fifo.dat", "zero.dat"})
        EXPECT_FALSE(VerifyFileSignatureWithKey(dir_.File(file), signature_, key)) << file;
}

// A signature made over a text before the file's bytes passes only with that same text before
// them: the text binds the bytes to what it says about them.
TEST_F(SignatureTest, AFileCheckedWithAPrefixNeedsThatPrefix)
{
    // The bound signature covers the prefix followed by the data. The file check passes only when
    // given that same prefix. It fails with no prefix, with another prefix, and when a prefix is
    // added to a signature made over the data alone.
    const std::string key = testsupport::ReadWholeFile(dir_.File("key.pub"));
    testsupport::WriteWholeFile(dir_.File("wget.dat"), data_);
    const std::string bound = testsupport::SignEd25519("wget.dat\n\n" + data_, dir_.File("key.pem"));
    EXPECT_TRUE(VerifyFileSignatureWithKey(dir_.File("wget.dat"), bound, key, "wget.dat\n\n"));
    EXPECT_FALSE(VerifyFileSignatureWithKey(dir_.File("wget.dat"), bound, key));
    EXPECT_FALSE(VerifyFileSignatureWithKey(dir_.File("wget.dat"), bound, key, "quorvane\n\n"));
    EXPECT_FALSE(VerifyFileSignatureWithKey(dir_.File("wget.dat"), signature_, key, "wget.dat\n\n"));
    // A signature over the data alone still passes when no prefix is given.
    EXPECT_TRUE(VerifyFileSignatureWithKey(dir_.File("wget.dat"), signature_, key));
}

} // namespace
