/*
 * Runs the Wget tool as a child process to download one web address into outFile, reading its log
 * from standard output to show percentages in the progress control. The result is "OK" when a log
 * line reads 100% or the last output piece reports outFile saved, and it passes through
 * ReadBackResult. An address without a web scheme, a failed start or a stopped follow gives an
 * empty string.
 */
#include "core/url_parts.h"
#include "tools/download_tools.h"
#include "tools/tool_output.h"
#include "tools/tool_process.h"

#include <chrono>
#include <thread>

namespace tools {

std::string DownloadWithWget(const std::string& fileUrl, const std::string& outFile, std::int8_t readBack,
                             std::int64_t progressGadget, const std::string& prefix, const std::string& suffix,
                             std::int64_t timeLimitMs, std::int64_t sizeLimit)
{
    if (!core::HasWebScheme(fileUrl))
        return {};
    // Taken before the child starts, so the time limit covers the start and the pause below as
    // well.
    const std::int64_t deadline = DeadlineAfter(timeLimitMs);
    platform::ChildProcess child;
    // One try, and a server that stops answering fails the download after a minute, as
    // the program's own transfers do: the caller waits for the tool with its windows locked.
    const bool started = child.Start(ToolProcess(WgetToolFile,
                                                 {"-v", "-o", "-", "-O", outFile, "--tries=1", "--dns-timeout=30",
                                                  "--connect-timeout=30", "--read-timeout=60", fileUrl},
                                                 sizeLimit));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!started)
        return {};
    std::string result;
    const ToolOutputEnd end = FollowToolOutput(
        child,
        [&](const std::string& piece) {
            const std::optional<std::string> percentage = WgetPercentage(piece);
            if (!percentage)
                return;
            if (*percentage == "100%")
                result = "OK";
            ShowProgress(progressGadget, ProgressText(*percentage, prefix, suffix));
        },
        deadline);
    // When following was stopped, nothing is given even if 100% had already been seen.
    if (end.stopped)
        return {};
    // A download whose log never showed 100% still counts when its final output names outFile as
    // saved.
    if (WgetSavedLineHolds(end.lastPiece, outFile))
        result = "OK";
    return ReadBackResult(std::move(result), outFile, readBack, true);
}

} // namespace tools
