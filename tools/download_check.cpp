#include "tools/download_check.h"

#include "core/program_state.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/signature.h"

namespace tools {

std::optional<std::string> ReadMakersKey()
{
    return platform::ReadFileBytes(core::ProgramDir + MakersKeyFile, platform::SmallTextFileLimit);
}

std::string SignedMessagePrefix(std::string_view targetName, std::string_view stamp)
{
    return std::string(targetName) + "\n" + std::string(stamp) + "\n";
}

bool PassesDownloadCheck(const std::string& file, const std::string& fileUrl, const std::optional<std::string>& key,
    std::string_view targetName, std::string_view stamp)
{
    // No key: the signature is not even asked for.
    if (!key)
        return false;
    const platform::HttpResponse signature = platform::HttpGet(fileUrl + ".sig");
    if (!signature.completed || signature.status != 200)
        return false;
    return platform::VerifyFileSignatureWithKey(file, signature.body, *key, SignedMessagePrefix(targetName, stamp));
}

} // namespace tools
