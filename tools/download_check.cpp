#include "tools/download_check.h"

#include "core/program_state.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/signature.h"

namespace tools {
namespace {

// A signature is 64 bytes: a reply of more than this (headers included) is none, and is not
// received further.
constexpr std::int64_t SignatureReplyLimit = 64 * 1024;

} // namespace

std::optional<std::string> ReadMakersKey()
{
    return platform::ReadFileBytes(core::ProgramDir + MakersKeyFile, platform::SmallTextFileLimit);
}

std::string SignedMessagePrefix(std::string_view role, std::string_view targetName, std::string_view stamp)
{
    return std::string(role) + "\n" + std::string(targetName) + "\n" + std::string(stamp) + "\n";
}

bool PassesDownloadCheck(const std::string& file, const std::string& fileUrl, const std::optional<std::string>& key,
                         std::string_view role, std::string_view targetName, std::string_view stamp)
{
    // No key: the signature is not even asked for.
    if (!key)
        return false;
    const platform::HttpResponse signature =
        platform::HttpGet(fileUrl + ".sig", platform::HttpBody::Keep, 0, SignatureReplyLimit);
    if (!signature.completed || signature.status != 200)
        return false;
    return platform::VerifyFileSignatureWithKey(file, signature.body, *key,
                                                SignedMessagePrefix(role, targetName, stamp));
}

} // namespace tools
