#include "crawl/crawl_thread.h"

#include "app/frame_globals.h"
#include "app/language.h"
#include "crawl/crawl_log.h"
#include "crawl/downloader_args.h"
#include "crawl/downloader_run.h"
#include "crawl/page_list.h"
#include "platform/gui.h"

#include <vector>

namespace crawl {

std::function<void(const STRDatosURL&)> PageHandOver;

namespace {

// After a cancel: Yes processes the URLs found as if nothing had been cancelled.
void AskWhetherToProcessFoundUrls()
{
    const int answer = platform::MessageRequester(app::Message(35), app::Message(38),
                                                  platform::MessageYesNo | platform::MessageIconInformation);
    if (answer == platform::MessageResultYes) {
        CrawlJob.CancelAll = 0;
        CrawlJob.CancelNew = 0;
        app::CancelRequested = 0;
    } else {
        platform::HideGadget(StopNewGadget, true);
        platform::DisableGadget(StopNewGadget, true);
    }
}

void RunLinkCheckPass(CrawlParams& params, std::vector<STRDatosURL>& list)
{
    const std::vector<STRDatosURL> copy = list;
    for (const STRDatosURL& record : copy) {
        WriteLog("COMPROBANDO ENLACES DE " + record.Url, true, true, false);
        RunDownloader(params, BuildLinkCheckArguments(params, record.Url, app::UrlFilterText), list);
        EndStrayDownloaders();
    }
}

} // namespace

void CrawlThread(CrawlParams& params)
{
    EndStrayDownloaders();
    std::vector<STRDatosURL> list;
    params.UserAgent = CrawlUserAgent;
    RunDownloader(params, BuildMainPassArguments(params, app::UrlFilterText), list);
    EndStrayDownloaders();

    if (CrawlJob.KeepBaseUrl != 0 && CrawlJob.CheckOutsideBase == 1)
        RunLinkCheckPass(params, list);

    if (CrawlJob.CancelAll != 0)
        AskWhetherToProcessFoundUrls();

    if (list.empty())
        return;
    SortAndFilterUrlList(list);
    for (const STRDatosURL& record : list) {
        if (PageHandOver)
            PageHandOver(record);
        if (CrawlJob.CancelAll != 0)
            break;
    }
}

} // namespace crawl
