#include "core/url_parts.h"
#include "platform/output_file.h"
#include "platform/utf8.h"
#include "tools/download_tools.h"
#include "tools/tool_output.h"
#include "tools/tool_process.h"

namespace tools {
namespace {

// As for the other tools: a server that sends nothing for a minute has stopped (xh waits for
// ever by default, and its loops hold the window).
constexpr const char* StallTimeout = "--timeout=60";

} // namespace

std::string GetHeaderViaXh(const std::string& fileUrl, const std::string& what, std::int64_t timeLimitMs)
{
    if (what != "tamfichero" || !core::HasWebScheme(fileUrl))
        return {};
    platform::ChildProcess child;
    if (!child.Start(ToolProcess(XhToolFile, {"--headers", StallTimeout, fileUrl})))
        return {};
    std::string size;
    const ToolOutputEnd end = FollowToolOutput(
        child,
        [&](const std::string& piece) {
            if (std::optional<std::string> length = ProbeContentLength(piece))
                size = std::move(*length);
        },
        DeadlineAfter(timeLimitMs));
    return end.stopped ? std::string() : size;
}

std::string DownloadWithXh(const std::string& fileUrl, const std::string& outFile, std::int8_t readBack,
                           std::int64_t progressGadget, const std::string& prefix, const std::string& suffix,
                           std::int64_t timeLimitMs, std::int64_t sizeLimit)
{
    if (!core::HasWebScheme(fileUrl))
        return {};
    const std::int64_t deadline = DeadlineAfter(timeLimitMs);
    const std::int64_t size = platform::IntegerValue(GetHeaderViaXh(fileUrl, "tamfichero", timeLimitMs));
    // A size above the limit fails at once: nothing is written.
    if (size == 0 || (sizeLimit > 0 && size > sizeLimit) || DeadlinePassed(deadline))
        return {};
    platform::OutputFile file;
    if (!file.Create(outFile))
        return {};
    platform::ChildProcess child;
    if (!child.Start(ToolProcess(XhToolFile, {"--download", StallTimeout, fileUrl})))
        return {};
    // xh writes the body itself to its output: copied block by block, no window events
    // meanwhile.
    constexpr std::size_t BlockSize = 2048;
    std::int64_t received = 0;
    std::string percentage;
    for (;;) {
        // Without a time limit this waits as long as xh does.
        if (!child.WaitForOutput(MsUntil(deadline))) {
            child.Kill();
            return {};
        }
        const std::string block = child.ReadBlocking(BlockSize);
        if (block.empty())
            break;
        // More than announced may come: the file stops at the limit all the same.
        if (sizeLimit > 0 && received + static_cast<std::int64_t>(block.size()) > sizeLimit) {
            child.Kill();
            return {};
        }
        if (!file.Write(block))
            return {}; // a file cut short must not pass for a whole one
        received += static_cast<std::int64_t>(block.size());
        std::string now = XhPercentage(received, size);
        if (now != percentage)
            ShowProgress(progressGadget, ProgressText(now, prefix, suffix));
        percentage = std::move(now);
    }
    file.Close();
    // "100%" alone would also pass a body up to 1% longer than announced.
    const bool whole = percentage == "100%" && received == size;
    return ReadBackResult(whole ? "OK" : "", outFile, readBack, true);
}

} // namespace tools
