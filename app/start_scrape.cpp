/*
 * Handles the Start button while no crawl runs: it rejects a source URL without a web scheme,
 * copies the settings variables into the shared crawl job, switches the main window into its crawl
 * state, runs the crawl to its end on this thread and restores the idle state. The URL check comes
 * first, so a rejected URL leaves both the job and the window untouched. While the crawl runs,
 * Start is rebound to cancel it and the stop-new button is shown.
 */
#include "app/start_scrape.h"

#include "core/crawl_job.h"
#include "core/crawl_log.h"
#include "core/language.h"
#include "core/program_state.h"
#include "core/settings_vars.h"
#include "core/url_parts.h"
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

void FillCrawlJob()
{
    core::STRCrawlJob& job = core::CrawlJob;
    // Counters and both cancel flags are cleared so that figures or a stop left from an earlier
    // crawl do not carry into this one.
    job.Threads = 0;
    job.Saved = 0;
    job.Images = 0;
    job.KeepBaseUrl = core::KeepBaseUrl;
    job.CheckOutsideBase = core::CheckOutsideBase;
    job.MaxDepth = core::MaxDepth;
    job.SaveResults = core::SaveResults;
    job.SaveImages = core::SaveImages;
    job.KeepExternalImages = core::KeepExternalImages;
    job.KeepUrls = core::KeepUrls;
    job.ExportExcel = core::ExportExcel;
    job.Method = core::Method;
    job.BlogType = core::BlogType;
    // A minimum word count applies only when MinWordsActive is set; the combo text "300" then
    // gives 300, otherwise the minimum is 0.
    job.MinWords = core::MinWordsActive != 0 ? platform::IntegerValue(platform::GetGadgetText(MinWordsComboGadget)) : 0;
    job.AcceptedTypes = core::DefaultAcceptedTypes;
    job.LogGadget = core::LogViewGadget;
    job.StatusGadgetFlag = core::StatusBarGadget;
    job.CancelAll = 0;
    job.CancelNew = 0;
    core::CancelRequested = 0;
}

void EnterCrawlState()
{
    platform::DisableGadget(OptionsContainerGadget, true);
    platform::SetGadgetText(core::StatusGadget, core::Message(3) + " url...");
    platform::SetGadgetText(core::CountersGadget, "Th: 0 - Added: 0 - Saved: 0 - IMGs: 0");
    platform::SetGadgetText(core::StartGadget, core::Message(4));
    // Start now cancels the crawl. The stop-new button, bound to StopNewUrls, is shown but left
    // disabled here.
    platform::BindGadgetEvent(core::StartGadget, [] { crawl::CancelCrawl(); });
    platform::SetGadgetText(core::StopNewGadget, core::Message(39));
    platform::DisableGadget(core::StopNewGadget, true);
    platform::HideGadget(core::StopNewGadget, false);
    platform::BindGadgetEvent(core::StopNewGadget, [] { crawl::StopNewUrls(); });
    platform::SetGadgetText(core::LogViewGadget, "");
    platform::DisableGadget(core::StartGadget, false);
}

void LeaveCrawlState()
{
    // Start is disabled and both handlers removed before the 100 ms wait, so no click during it
    // reaches the crawl's cancel functions.
    platform::DisableGadget(core::StartGadget, true);
    platform::UnbindGadgetEvent(core::StartGadget);
    platform::UnbindGadgetEvent(core::StopNewGadget);
    platform::WaitCancellableMs(100);
    platform::SetGadgetText(core::StartGadget, core::Message(5));
    platform::SetGadgetText(core::StatusGadget, core::Message(6));
    platform::DisableGadget(core::StartGadget, false);
    platform::DisableGadget(OptionsContainerGadget, false);
    platform::DisableGadget(core::StopNewGadget, true);
    platform::HideGadget(core::StopNewGadget, true);
}

} // namespace

void StartScrape()
{
    const std::string url(platform::TrimSpaces(platform::GetGadgetText(SourceUrlGadget)));
    if (!core::HasWebScheme(url)) {
        platform::MessageRequester("Info", core::Message(7) + " 'http://' o 'https://'",
                                   platform::MessageOk | platform::MessageIconInformation);
        return;
    }
    FillCrawlJob();
    EnterCrawlState();
    // The crawl blocks until it ends, so the idle state returns only after the whole run.
    crawl::RunCrawl(url, core::SitesDir);
    LeaveCrawlState();
}

} // namespace app
