#include "tools/download_check.h"

#include "core/program_state.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/signature.h"

namespace tools {

bool PassesDownloadCheck(const std::string& file, const std::string& fileUrl)
{
    const std::string key = core::ProgramDir + MakersKeyFile;
    // A regular file only: a pipe under that name would block the reader.
    if (!platform::FileExists(key))
        return false;
    const platform::HttpResponse signature = platform::HttpGet(fileUrl + ".sig");
    if (!signature.completed || signature.status != 200)
        return false;
    return platform::VerifyFileSignature(file, signature.body, key);
}

} // namespace tools
