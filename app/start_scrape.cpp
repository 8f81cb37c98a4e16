#include "app/start_scrape.h"

#include "app/frame_globals.h"
#include "app/language.h"
#include "app/settings_vars.h"
#include "crawl/crawl_job.h"
#include "crawl/crawl_log.h"
#include "crawl/crawl_run.h"
#include "platform/gui.h"
#include "platform/gui_waits.h"
#include "platform/utf8.h"

#include <string>

namespace app {

namespace {

constexpr int OptionsContainerGadget = 2; // holds the URL field and controls 6, 7 and 9
constexpr int SourceUrlGadget = 5;
constexpr int MinWordsComboGadget = 29;

bool HasWebScheme(std::string_view url)
{
    return platform::AsciiLower(platform::LeftChars(url, 7)) == "http://" ||
           platform::AsciiLower(platform::LeftChars(url, 8)) == "https://";
}

void FillCrawlJob()
{
    crawl::STRCrawlJob& job = crawl::CrawlJob;
    job.Threads = 0;
    job.Saved = 0;
    job.Images = 0;
    job.KeepBaseUrl = KeepBaseUrl;
    job.CheckOutsideBase = CheckOutsideBase;
    job.MaxDepth = MaxDepth;
    job.SaveResults = SaveResults;
    job.SaveImages = SaveImages;
    job.KeepExternalImages = KeepExternalImages;
    job.KeepUrls = KeepUrls;
    job.ExportExcel = ExportExcel;
    job.Method = Method;
    job.BlogType = BlogType;
    job.MinWords = MinWordsActive != 0 ? platform::IntegerValue(platform::GetGadgetText(MinWordsComboGadget)) : 0;
    job.AcceptedTypes = crawl::DefaultAcceptedTypes;
    job.LogGadget = crawl::LogViewGadget;
    job.StatusGadgetFlag = crawl::StatusBarGadget;
    job.CancelAll = 0;
    job.CancelNew = 0;
    CancelRequested = 0;
}

void EnterCrawlState()
{
    platform::DisableGadget(OptionsContainerGadget, true);
    platform::SetGadgetText(crawl::StatusGadget, Message(3) + " url...");
    platform::SetGadgetText(crawl::CountersGadget, "Th: 0 - Added: 0 - Saved: 0 - IMGs: 0");
    platform::SetGadgetText(crawl::StartGadget, Message(4));
    platform::BindGadgetEvent(crawl::StartGadget, [] { crawl::CancelCrawl(); });
    platform::SetGadgetText(crawl::StopNewGadget, Message(39));
    platform::DisableGadget(crawl::StopNewGadget, true);
    platform::HideGadget(crawl::StopNewGadget, false);
    platform::BindGadgetEvent(crawl::StopNewGadget, [] { crawl::StopNewUrls(); });
    platform::SetGadgetText(crawl::LogViewGadget, "");
    platform::DisableGadget(crawl::StartGadget, false);
}

void LeaveCrawlState()
{
    platform::DisableGadget(crawl::StartGadget, true);
    platform::UnbindGadgetEvent(crawl::StartGadget);
    platform::UnbindGadgetEvent(crawl::StopNewGadget);
    platform::WaitCancellableMs(100);
    platform::SetGadgetText(crawl::StartGadget, Message(5));
    platform::SetGadgetText(crawl::StatusGadget, Message(6));
    platform::DisableGadget(crawl::StartGadget, false);
    platform::DisableGadget(OptionsContainerGadget, false);
    platform::DisableGadget(crawl::StopNewGadget, true);
    platform::HideGadget(crawl::StopNewGadget, true);
}

} // namespace

void StartScrape()
{
    const std::string url(platform::TrimSpaces(platform::GetGadgetText(SourceUrlGadget)));
    if (!HasWebScheme(url)) {
        platform::MessageRequester("Info", Message(7) + " 'http://' o 'https://'",
                                   platform::MessageOk | platform::MessageIconInformation);
        return;
    }
    FillCrawlJob();
    EnterCrawlState();
    crawl::RunCrawl(url, SitesDir);
    LeaveCrawlState();
}

} // namespace app
