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

bool PassesDownloadCheck(const std::string& file, const std::string& fileUrl, const std::optional<std::string>& key)
{
    // No key: the signature is not even asked for.
    if (!key)
        return false;
    const platform::HttpResponse signature = platform::HttpGet(fileUrl + ".sig");
    if (!signature.completed || signature.status != 200)
        return false;
    return platform::VerifyFileSignatureWithKey(file, signature.body, *key);
}

} // namespace tools
