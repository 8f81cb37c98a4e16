#include "tools/downloader_child.h"

#include "platform/files.h"

#include <utility>

namespace tools {

platform::ChildProcessSpec DownloaderChildSpec(std::vector<std::string> argv, std::string workingFolder)
{
    platform::ChildProcessSpec spec;
    spec.argv = std::move(argv);
    spec.workingFolder = std::move(workingFolder);
    spec.setEnvironment = {{"LC_ALL", "C"}};
    // The downloader accepts only a regular file here (not /dev/null). Without one the user's
    // settings apply, which is better than no downloader at all.
    if (const std::string empty = platform::EmptyFilePath(); !empty.empty()) {
        spec.setEnvironment.emplace_back("WGETRC", empty);
        spec.setEnvironment.emplace_back("SYSTEM_WGETRC", empty);
    }
    spec.unsetEnvironment = {"LANGUAGE"};
    spec.endWithProgram = true;
    return spec;
}

} // namespace tools
