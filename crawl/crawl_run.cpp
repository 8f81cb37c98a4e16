#include "crawl/crawl_run.h"

#include "app/frame_globals.h"
#include "app/language.h"
#include "crawl/crawl_job.h"
#include "crawl/crawl_log.h"
#include "crawl/crawl_thread.h"
#include "crawl/downloader_log.h"
#include "crawl/saved_files.h"
#include "crawl/url_canonical.h"
#include "crawl/url_parts.h"
#include "platform/clock.h"
#include "platform/gui.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace crawl {

namespace {

constexpr std::int64_t SecondsPerDay = 86400;

void CreateOneFolderLevel(const std::string& folder)
{
    std::error_code ignored;
    std::filesystem::create_directory(folder, ignored);
}

// A cancel button is disabled and says so a moment before its flag is set.
void ShowCancelling(int gadget, const char* text)
{
    platform::DisableGadget(gadget, true);
    platform::SetGadgetText(gadget, text);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// Runs the crawl thread and keeps the window alive until it has ended: the counters line is
// refreshed and one window event handled per turn (bound handlers run, others are dropped).
void RunCrawlThreadAndWait(CrawlParams& params)
{
    std::atomic<bool> ended{false};
    MainWaiting = 1;
    std::thread worker([&params, &ended] {
        CrawlThread(params);
        ended = true;
        platform::WakeGuiThread();
    });
    while (!ended) {
        UpdateCounters();
        if (!ended)
            platform::WaitWindowEvent(1000);
    }
    worker.join();
    MainWaiting = 0;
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
    const std::int64_t rest = seconds % SecondsPerDay;
    char clock[32];
    std::snprintf(clock, sizeof clock, "d%02dh%02dm%02ds", static_cast<int>(rest / 3600),
                  static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60));
    std::string text = std::to_string(seconds / SecondsPerDay) + clock;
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
    CrawlParams params;
    CompileDownloaderPatterns();
    if (sitesFolder.empty() || sitesFolder.back() != '/')
        sitesFolder += '/';

    const std::string host = GetUrlHost(startUrl);
    if (!IsUsableSiteFolderName(host)) {
        WriteLog("[ERROR] The host '" + host + "' cannot name a site folder", true, false, false);
        FreeDownloaderPatterns();
        return 0;
    }
    SiteDir = sitesFolder + host + "/";
    ImagesDir = SiteDir + "imagenes/";
    CreateOneFolderLevel(sitesFolder);
    CreateOneFolderLevel(SiteDir);
    CreateOneFolderLevel(ImagesDir);

    const std::string logPath = SiteDir + "$LOGS_" + host + ".txt";
    CrawlJob.LogFile = std::make_unique<std::ofstream>(logPath, std::ios::binary | std::ios::trunc);
    if (!CrawlJob.LogFile->is_open())
        CrawlJob.LogFile.reset();

    CrawlJob.BaseUrl = GetBaseUrl(startUrl.ends_with('/') ? startUrl : startUrl + "/");
    CrawlJob.Added = 0;
    CrawlJob.Saved = 0;
    CrawlJob.Results.clear();

    WriteLog("[" + app::Message(29) + "]", true, true, false);
    WriteLog(" ", false, true, false);
    if (CrawlJob.KeepBaseUrl != 0) {
        WriteLog(app::Message(30) + "[: " + CrawlJob.BaseUrl + " ]", false, true, false);
        WriteLog(" ", false, true, false);
    }
    CrawlJob.StartTime = platform::LocalDate();
    StartUrlNormalized = NormalizeUrl(StripQuotes(startUrl));

    params.StartUrl = StartUrlNormalized;
    params.KeepBaseUrl = CrawlJob.KeepBaseUrl;
    params.CheckOutsideBase = CrawlJob.CheckOutsideBase;
    params.MaxDepth = CrawlJob.MaxDepth;
    params.SaveResults = CrawlJob.SaveResults;
    params.OutputDir = SiteDir;

    DeleteFilesInFolder(SiteDir, logPath);
    DeleteFilesInFolder(ImagesDir, logPath);

    RunCrawlThreadAndWait(params);

    // Final pass over the page workers: with none running it only refreshes the counters.
    CrawlJob.Threads = 0;
    UpdateCounters();
    PumpEventsFor(200);

    WriteLog(" ", false, true, false);
    CrawlJob.EndTime = platform::LocalDate();
    const std::string elapsed = ElapsedText(CrawlJob.EndTime - CrawlJob.StartTime);
    const int closing = CrawlJob.CancelAll == 0 ? 34 : 35;
    WriteLog("[" + app::Message(closing) + "] " + app::Message(36) + ": " + elapsed, true, true, false);

    CrawlJob.Results.clear();
    CrawlJob.LogFile.reset();
    FreeDownloaderPatterns();
    return 0;
}

int StopNewUrls()
{
    ShowCancelling(StopNewGadget, "Cancelando nuevas urls...");
    CrawlJob.CancelNew = 1;
    return 0;
}

int CancelCrawl()
{
    ShowCancelling(StartGadget, "Cancelando...");
    CrawlJob.CancelAll = 1;
    app::CancelRequested = 1;
    StopNewUrls();
    return 0;
}

} // namespace crawl
