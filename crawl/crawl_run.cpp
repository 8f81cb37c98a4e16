#include "crawl/crawl_run.h"

#include "core/crawl_job.h"
#include "core/crawl_log.h"
#include "core/language.h"
#include "core/program_state.h"
#include "core/url_parts.h"
#include "crawl/crawl_params.h"
#include "crawl/crawl_thread.h"
#include "crawl/downloader_log.h"
#include "crawl/start_page.h"
#include "crawl/url_canonical.h"
#include "export/spreadsheet_export.h"
#include "extract/dispatcher.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/gui.h"
#include "platform/thread.h"
#include "tools/wget_provisioning.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace crawl {

namespace {

constexpr std::int64_t SecondsPerDay = 86400;

// A cancel button is disabled and says so a moment before its flag is set.
void ShowCancelling(int gadget, const char* text)
{
    platform::DisableGadget(gadget, true);
    platform::SetGadgetText(gadget, text);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// Waits at most 1000 ms for the next window event, in slices, so that the end of the crawl
// thread is noticed at once.
void WaitOneEvent(const platform::Thread& crawlThread)
{
    const std::int64_t start = platform::MonotonicMs();
    for (std::int64_t left = 1000; left > 0 && crawlThread.IsRunning();
         left = 1000 - (platform::MonotonicMs() - start)) {
        if (platform::WaitWindowEvent(static_cast<int>(std::min<std::int64_t>(left, 50))).kind !=
            platform::EventKind::None)
            return;
    }
}

// Runs the crawl thread and keeps the window alive until it has ended: the counters line is
// refreshed and one window event handled per turn (bound handlers run, others are dropped).
// False when the thread could not be started: it counts as ended.
bool RunCrawlThreadAndWait(CrawlParams& params, EarlierResults& earlier)
{
    core::MainWaiting = 1;
    platform::Thread crawlThread;
    const bool started = crawlThread.Start([&params, &earlier] { CrawlThread(params, earlier); });
    if (started) {
        while (crawlThread.IsRunning()) {
            core::UpdateCounters();
            WaitOneEvent(crawlThread);
        }
        crawlThread.Wait();
    }
    core::MainWaiting = 0;
    return started;
}

// After the crawl thread: passes over the page workers until none runs, each finished one
// logged as it is removed.
void WaitForPageWorkers()
{
    for (;;) {
        const extract::ReapPass pass = extract::ReapWorkerSlots();
        core::UpdateCounters();
        core::PumpEventsFor(200);
        if (pass.running == 0)
            break;
    }
    extract::WorkerSlots.clear();
}

// The workbook of the site, with its heading and its result in the log. The Cancel button is
// disabled first: nothing stops an export once it has begun.
void WriteSpreadsheet(const std::string& startUrl)
{
    core::WriteLog(" ", false, true, false);
    platform::DisableGadget(core::StartGadget, true);
    core::WriteLog("[" + core::Message(33) + "]", true, true, false);
    core::WriteLog(spreadsheet::ExportToSpreadsheet(core::SiteDir, startUrl, core::StatusGadget), true, true, false);
}

} // namespace

std::string GetBaseUrl(std::string_view url)
{
    const std::size_t slash = url.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(url.substr(0, slash + 1));
}

std::string ElapsedText(std::int64_t seconds)
{
    if (seconds < 0)
        seconds = 0; // the local clock was put back during the run
    std::string text =
        std::to_string(seconds / SecondsPerDay) + platform::FormatDate("d%hhh%iim%sss", seconds % SecondsPerDay);
    if (text.starts_with("0d"))
        text.erase(0, 2);
    return text;
}

bool IsUsableSiteFolderName(std::string_view host)
{
    if (host.find_first_not_of(". ") == std::string_view::npos)
        return false;
    return host.find_first_of("/\\") == std::string_view::npos && host.find('\0') == std::string_view::npos;
}

int RunCrawl(const std::string& startUrl, std::string sitesFolder)
{
    tools::EnsureWgetTool(core::StatusGadget, 1); // does not return when it cannot be provided
    CrawlParams params;
    CompileDownloaderPatterns();
    if (sitesFolder.empty() || sitesFolder.back() != '/')
        sitesFolder += '/';

    const std::string host = core::HostFileName(startUrl);
    if (!IsUsableSiteFolderName(host)) {
        core::WriteLog("[ERROR] The host '" + host + "' cannot name a site folder", true, false, false);
        FreeDownloaderPatterns();
        return 0;
    }
    core::SiteDir = sitesFolder + host + "/";
    core::ImagesDir = core::SiteDir + "imagenes/";
    platform::CreateFolder(sitesFolder);
    platform::CreateFolder(core::SiteDir);
    DeleteLinksIn(core::SiteDir);
    platform::CreateFolder(core::ImagesDir);

    const std::string logPath = core::SiteDir + "$LOGS_" + host + ".txt";
    core::CrawlJob.LogFile.Create(logPath);
    extract::WorkerSlots.clear();

    core::CrawlJob.BaseUrl = GetBaseUrl(startUrl.ends_with('/') ? startUrl : startUrl + "/");
    core::CrawlJob.Added = 0;
    core::CrawlJob.Saved = 0;
    core::CrawlJob.Results.clear();

    core::WriteLog("[" + core::Message(29) + "]", true, true, false);
    core::WriteLog(" ", false, true, false);
    if (core::CrawlJob.KeepBaseUrl != 0) {
        core::WriteLog(core::Message(30) + "[: " + core::CrawlJob.BaseUrl + " ]", false, true, false);
        core::WriteLog(" ", false, true, false);
    }
    core::CrawlJob.StartTime = platform::LocalDateNow();
    core::StartUrlNormalized = NormalizeUrl(StripQuotes(startUrl));

    params.StartUrl = core::StartUrlNormalized;
    params.KeepBaseUrl = core::CrawlJob.KeepBaseUrl;
    params.CheckOutsideBase = core::CrawlJob.CheckOutsideBase;
    params.MaxDepth = core::CrawlJob.MaxDepth;
    params.SaveResults = core::CrawlJob.SaveResults;
    params.OutputDir = core::SiteDir;

    // Emptied by the crawl thread once it has found a page of the host to process; until then a
    // crawl that cannot reach the site, or is led away from it, has deleted nothing.
    EarlierResults earlier = ListEarlierResults(core::SiteDir, core::ImagesDir, logPath);

    if (!RunCrawlThreadAndWait(params, earlier))
        core::WriteLog("[ERROR] The start page could not be downloaded: the crawl thread could not be started", true,
                       true, false);

    WaitForPageWorkers();

    if (core::CrawlJob.ExportExcel != 0 && core::CrawlJob.CancelAll == 0 && earlier.pageFound)
        WriteSpreadsheet(startUrl);

    core::WriteLog(" ", false, true, false);
    core::CrawlJob.EndTime = platform::LocalDateNow();
    const std::string elapsed = ElapsedText(core::CrawlJob.EndTime - core::CrawlJob.StartTime);
    const int closing = core::CrawlJob.CancelAll == 0 ? 34 : 35;
    core::WriteLog("[" + core::Message(closing) + "] " + core::Message(36) + ": " + elapsed, true, true, false);

    core::CrawlJob.Results.clear();
    core::CrawlJob.LogFile.Close();
    FreeDownloaderPatterns();
    return 0;
}

int StopNewUrls()
{
    ShowCancelling(core::StopNewGadget, "Cancelando nuevas urls...");
    core::CrawlJob.CancelNew = 1;
    return 0;
}

int CancelCrawl()
{
    ShowCancelling(core::StartGadget, "Cancelando...");
    core::CrawlJob.CancelAll = 1;
    core::CancelRequested = 1;
    StopNewUrls();
    return 0;
}

} // namespace crawl
