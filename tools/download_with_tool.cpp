/*
 * Chooses a download tool by the size of its file in the program folder, in the fixed order wget,
 * xh, aria2, and hands the call to that runner with every argument unchanged. When no tool is
 * present the user is offered the downloader's address; if they accept, the program ends.
 */
#include "core/program_exit.h"
#include "core/program_state.h"
#include "core/url_parts.h"
#include "platform/browser.h"
#include "platform/files.h"
#include "platform/gui.h"
#include "tools/download_tools.h"
#include "tools/makers_site.h"
#include "tools/tool_process.h"

namespace tools {
namespace {

// More than this many bytes: the file is a tool and not a leftover stub.
constexpr std::int64_t MinToolBytes = 100;

bool ToolPresent(const char* toolFile)
{
    // A file of exactly 100 bytes counts as absent; 101 bytes counts as a tool.
    return platform::FileSize(core::ProgramDir + toolFile) > MinToolBytes;
}

// No download tool: offers the downloader's address. Returns only when the user declines.
void OfferDownloaderAndEnd()
{
    // The host comes from MakersSiteHost, so setting QUORVANE_SITE changes the name shown in the
    // question.
    const std::string question = "NO SE HA ENCONTRADO archivo WGET.dat\r\n\r\nDownload from " + MakersSiteHost() +
                                 "?\r\n\r\n(Download and copy it to the main executable folder)";
    // Any answer other than Yes, including closing the box, returns without ending the program.
    if (platform::MessageRequester("WGET NO ENCONTRADO", question,
                                   platform::MessageYesNo | platform::MessageIconWarning) != platform::MessageResultYes)
        return;
    // Opens the browser path (kWgetBrowserPath), not the path the program downloads from.
    platform::OpenUrlInBrowser(MakersSiteUrl(kWgetBrowserPath));
    platform::MessageRequester(
        "Closing Program",
        "This software will now close. Reopen it when WGET.dat is in the main executable folder.\r\n(" +
            core::ProgramDir + ")",
        platform::MessageOk | platform::MessageIconInformation);
    // Ends directly; nothing here saves the settings first.
    core::EndProgram();
}

} // namespace

std::string ChooseDownloadTool()
{
    if (ToolPresent(WgetToolFile))
        return "wget";
    if (ToolPresent(XhToolFile))
        return "xh";
    if (ToolPresent(Aria2ToolFile))
        return "aria2";
    return {};
}

std::string DownloadWithTool(const std::string& fileUrl, const std::string& outFile, std::int8_t readBack,
                             std::int64_t progressGadget, const std::string& prefix, const std::string& suffix,
                             std::int64_t timeLimitMs, std::int64_t sizeLimit)
{
    // Refused before a tool is chosen, so a non-web address never reaches the offer to fetch wget.
    if (!core::HasWebScheme(fileUrl))
        return {};
    const std::string tool = ChooseDownloadTool();
    if (tool == "wget")
        return DownloadWithWget(fileUrl, outFile, readBack, progressGadget, prefix, suffix, timeLimitMs, sizeLimit);
    if (tool == "xh")
        return DownloadWithXh(fileUrl, outFile, readBack, progressGadget, prefix, suffix, timeLimitMs, sizeLimit);
    if (tool == "aria2")
        return DownloadWithAria2(fileUrl, outFile, readBack, progressGadget, prefix, suffix, timeLimitMs, sizeLimit);
    // Reached only when no tool file passes the size test; if the offer returns, the user
    // declined.
    OfferDownloaderAndEnd();
    return {};
}

} // namespace tools
