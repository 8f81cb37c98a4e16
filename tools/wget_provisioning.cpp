#include "tools/wget_provisioning.h"

#include "core/program_exit.h"
#include "core/program_state.h"
#include "platform/file_install.h"
#include "platform/files.h"
#include "platform/gui.h"
#include "platform/http.h"
#include "platform/signature.h"
#include "tools/download_check.h"
#include "tools/download_tools.h"
#include "tools/makers_site.h"
#include "tools/tool_output.h"
#include "tools/tool_process.h"

#include <chrono>
#include <optional>
#include <thread>

namespace tools {
namespace {

// Fewer bytes than this: a leftover stub, not the downloader.
constexpr std::int64_t MinWgetBytes = 11;

// The status text, and one pending window event handled, when the control exists.
void ShowStatus(std::int64_t progressGadget, const std::string& text)
{
    if (!ProgressGadgetExists(progressGadget))
        return;
    ShowProgress(progressGadget, text);
    platform::WindowEvent();
}

} // namespace

std::int64_t GetRemoteFileSize(const std::string& fileUrl)
{
    if (fileUrl.empty())
        return -1;
    // The body is only thrown away, but a reply without end would hold the start of the crawl:
    // no more is read than the downloader may take.
    return HeaderContentLength(
        platform::HttpGet(fileUrl, platform::HttpBody::Discard, 0, platform::SignedFileLimit).headers);
}

bool ProvideWgetTool(std::int64_t progressGadget)
{
    const std::string url = MakersSiteUrl(kWgetDownloadPath);
    const std::string path = core::ProgramDir + WgetToolFile;
    const std::optional<std::string> key = ReadMakersKey();
    if (GetRemoteFileSize(url) <= 0)
        return false;
    // Without a thread for the transfer the download reports Failed.
    // Nothing larger than the check takes is ever written.
    platform::HttpDownload download(url, path, platform::SignedFileLimit);
    for (;;) {
        const platform::HttpDownloadState state = download.State();
        if (state == platform::HttpDownloadState::Failed) {
            ShowStatus(progressGadget, "wget.dat download Error");
            return false;
        }
        if (state == platform::HttpDownloadState::Finished) {
            download.Wait();
            ShowStatus(progressGadget, "wget.dat downloaded: " + std::to_string(download.Bytes()) + " kb");
            break;
        }
        ShowStatus(progressGadget, "wget.dat downloading: " + std::to_string(download.Bytes()) + " kb");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Nothing runs the file before it has passed the check; only then may it be run. The
    // downloader is published under no version.
    if (!PassesDownloadCheck(path, url, key, FileRole, WgetToolFile, "") || !platform::MakeExecutable(path)) {
        platform::DeleteFile(path);
        return false;
    }
    return true;
}

int EnsureWgetTool(std::int64_t progressGadget, std::int8_t mayDownload)
{
    if (platform::FileSize(core::ProgramDir + WgetToolFile) >= MinWgetBytes || mayDownload != 1)
        return 0;
    if (!ProvideWgetTool(progressGadget)) {
        platform::MessageRequester("Open wget.dat error", "File 'wget.dat' not found or not valid",
                                   platform::MessageOk | platform::MessageIconError);
        core::EndProgram();
    }
    return 0;
}

} // namespace tools
