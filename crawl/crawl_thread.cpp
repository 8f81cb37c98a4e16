/*
 * Runs one crawl's thread body: a main downloader pass from the start URL, an optional link-check
 * pass over each URL it gathered, then the sorted and filtered list handed to the extractor one
 * page at a time. Both passes fill the same `list`. Stray downloaders are ended before the first
 * pass and after every run. The cancel flags in core::CrawlJob are read after the passes and
 * between pages.
 */
#include "crawl/crawl_thread.h"

#include "core/crawl_log.h"
#include "core/language.h"
#include "core/program_state.h"
#include "crawl/downloader_args.h"
#include "crawl/downloader_run.h"
#include "crawl/page_list.h"
#include "extract/dispatcher.h"
#include "platform/gui.h"

#include <vector>

namespace crawl {

namespace {

// After a cancel: Yes processes the URLs found as if nothing had been cancelled.
void AskWhetherToProcessFoundUrls()
{
    const int answer = platform::MessageRequester(core::Message(35), core::Message(38),
                                                  platform::MessageYesNo | platform::MessageIconInformation);
    if (answer == platform::MessageResultYes) {
        // Yes clears all three cancel flags, so the dispatch loop below is not stopped by the
        // earlier cancel.
        core::CrawlJob.CancelAll = 0;
        core::CrawlJob.CancelNew = 0;
        core::CancelRequested = 0;
    } else {
        // No leaves CancelAll set and takes the stop-adding button away.
        platform::HideGadget(core::StopNewGadget, true);
        platform::DisableGadget(core::StopNewGadget, true);
    }
}

void RunLinkCheckPass(CrawlParams& params, std::vector<core::STRDatosURL>& list)
{
    // RunDownloader gets `list` by non-const reference, so the loop walks a snapshot; records
    // added during this pass are not themselves link-checked.
    const std::vector<core::STRDatosURL> copy = list;
    for (const core::STRDatosURL& record : copy) {
        core::WriteLog("COMPROBANDO ENLACES DE " + record.Url, true, true, false);
        RunDownloader(params, BuildLinkCheckArguments(params, record.Url, core::UrlFilterText), list);
        EndStrayDownloaders();
    }
}

} // namespace

void CrawlThread(CrawlParams& params, EarlierResults& earlier)
{
    EndStrayDownloaders();
    std::vector<core::STRDatosURL> list;
    params.UserAgent = CrawlUserAgent;
    StartPageWatch startPage;
    // Runs only when the main pass finds a page to process, so a crawl that finds nothing leaves
    // the earlier results in place.
    startPage.onPageFound = [&earlier] {
        DeleteEarlierResults(earlier);
        earlier.pageFound = true;
    };
    RunDownloader(params, BuildMainPassArguments(params, core::UrlFilterText), list, &startPage);
    EndStrayDownloaders();
    // The link-check pass reads the downloader's short log, which names no page: after the
    // main pass it is known whether the crawl has a page to process.
    if (!earlier.pageFound) {
        // The error text depends on whether a cancel, rather than the site, left the crawl without
        // a page.
        const bool cancelled = core::CrawlJob.CancelAll != 0 || core::CrawlJob.CancelNew != 0;
        core::WriteLog("[ERROR] " + NoPageFoundText(startPage, cancelled), true, true, false);
    }

    // The link-check pass runs only when the crawl keeps to the base URL and CheckOutsideBase is
    // exactly 1.
    if (core::CrawlJob.KeepBaseUrl != 0 && core::CrawlJob.CheckOutsideBase == 1)
        RunLinkCheckPass(params, list);

    if (core::CrawlJob.CancelAll != 0)
        AskWhetherToProcessFoundUrls();

    if (list.empty())
        return;
    SortAndFilterUrlList(list);
    for (const core::STRDatosURL& record : list) {
        extract::DispatchPage(record);
        // Checked after each page, so a cancel lets the current page finish before the loop stops.
        if (core::CrawlJob.CancelAll != 0)
            break;
    }
}

} // namespace crawl
