#include "crawl/downloader_run.h"

#include "app/frame_globals.h"
#include "app/language.h"
#include "crawl/crawl_log.h"
#include "crawl/saved_files.h"
#include "crawl/url_parts.h"
#include "platform/gui.h"
#include "platform/process.h"

#include <chrono>
#include <thread>

namespace crawl {

namespace {

constexpr std::size_t ReadBufferSize = 2048;
// How long one turn of the read loop waits for output before it looks at the cancel flags.
constexpr int ReadPollMs = 20;

} // namespace

std::string DownloaderPath()
{
    return app::ProgramDir + "wget.dat";
}

void EndStrayDownloaders()
{
    platform::KillProcessesByExecutable(DownloaderPath());
}

void AddDownloadedPage(DownloadedPage&& page, std::vector<STRDatosURL>& list)
{
    if (GetUrlHost(StartUrlNormalized) != GetUrlHost(page.Url)) {
        DeleteSavedFile(page.File);
        return;
    }
    WriteLog("[ADDED] " + page.Url + ", [TEMPFILE]" + page.File, true, true, true);
    STRDatosURL record;
    record.Url = std::move(page.Url);
    record.filetype = std::move(page.Type);
    record.ficheroSalidaActual = std::move(page.File);
    list.push_back(std::move(record));
    if (CrawlJob.LogGadget != 0)
        platform::DisableGadget(StopNewGadget, false);
    // Paces the log view.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ++CrawlJob.Added;
}

void RunDownloader(const CrawlParams& params, const std::vector<std::string>& arguments,
                   std::vector<STRDatosURL>& list)
{
    platform::ChildProcess child;
    if (!child.Start(DownloaderPath(), arguments, app::ProgramDir, {{"LC_ALL", "C"}}, {"LANGUAGE"}))
        return;
    DownloaderLogParser parser;
    const auto onPage = [&list](DownloadedPage&& page) { AddDownloadedPage(std::move(page), list); };
    for (;;) {
        const bool ended = !child.IsRunning();
        bool readAny = false;
        while (true) {
            const std::string bytes = child.ReadOutput(ReadBufferSize, readAny ? 0 : ReadPollMs);
            if (bytes.empty())
                break;
            readAny = true;
            FeedDownloaderLog(parser, bytes, params.SaveResults != 0, onPage);
        }
        const bool cancelAll = CrawlJob.CancelAll != 0;
        const bool cancelNew = CrawlJob.CancelNew != 0;
        if (cancelAll)
            WriteLog(app::Message(28) + "...", true, true, true);
        if (cancelNew) {
            WriteLog(app::Message(37) + "...", true, true, true);
            if (CrawlJob.LogGadget != 0)
                platform::DisableGadget(StopNewGadget, true);
        }
        if (cancelAll || cancelNew)
            return;
        if (ended && !readAny)
            return;
    }
}

} // namespace crawl
