/*
 * Runs aria2 from the program folder to fetch one file. outFile is split into a folder and a name
 * for aria2's -d and -o options, and each piece of aria2's output that holds a percentage updates
 * the progress control. Exit code 0 becomes "OK", and ReadBackResult then applies readBack. A
 * deadline stop gives the empty result.
 */
#include "core/url_parts.h"
#include "tools/download_tools.h"
#include "tools/tool_output.h"
#include "tools/tool_process.h"

namespace tools {

std::string DownloadWithAria2(const std::string& fileUrl, const std::string& outFile, std::int8_t readBack,
                              std::int64_t progressGadget, const std::string& prefix, const std::string& suffix,
                              std::int64_t timeLimitMs, std::int64_t sizeLimit)
{
    if (!core::HasWebScheme(fileUrl))
        return {};
    // Example: "/home/u/q/list.tmp" gives the folder "/home/u/q/" and the name "list.tmp"; without
    // a slash the folder is "" and the name is the whole text.
    const std::size_t slash = outFile.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : outFile.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? outFile : outFile.substr(slash + 1);
    platform::ChildProcess child;
    // One try, and a stalled server fails after a minute (see the wget runner).
    if (!child.Start(ToolProcess(Aria2ToolFile,
                                 {"--file-allocation=none", "--allow-overwrite", "-d", folder, "-o", name,
                                  "--max-tries=1", "--connect-timeout=30", "--timeout=60", fileUrl},
                                 sizeLimit)))
        return {};
    const ToolOutputEnd end = FollowToolOutput(
        child,
        [&](const std::string& piece) {
            if (const std::optional<std::string> percentage = Aria2Percentage(piece))
                ShowProgress(progressGadget, ProgressText(*percentage, prefix, suffix));
        },
        DeadlineAfter(timeLimitMs));
    // Stopped at the deadline: failure, whatever aria2 had already written.
    if (end.stopped)
        return {};
    const std::string result = child.ExitCode() == 0 ? "OK" : "";
    return ReadBackResult(result, outFile, readBack, false);
}

} // namespace tools
