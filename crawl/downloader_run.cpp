#include "crawl/downloader_run.h"

#include "core/crawl_log.h"
#include "core/language.h"
#include "core/program_state.h"
#include "core/url_parts.h"
#include "platform/files.h"
#include "platform/gui.h"
#include "platform/process.h"
#include "tools/download_tools.h"
#include "tools/downloader_child.h"

#include <algorithm>
#include <chrono>
#include <string_view>
#include <thread>

namespace crawl {

namespace {

constexpr std::size_t ReadBufferSize = 2048;
// A turn that found no output sleeps this long, so that waiting for the downloader costs no
// processor time.
constexpr auto IdlePause = std::chrono::milliseconds(1);
// The pause after each record added, which paces the log view.
constexpr auto AddedPagePause = std::chrono::milliseconds(10);

// The downloader saves every page directly in its output folder (no sub-folders are made).
bool IsDirectlyIn(std::string_view path, std::string_view folder)
{
    if (folder.empty() || !path.starts_with(folder))
        return false;
    const std::string_view name = path.substr(folder.size());
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// The run's own log file lies in the same folder; no page may name it, or the crawl would
// delete it.
bool IsKeptPageFile(const std::string& file, const DownloadedPagesState& state)
{
    return IsDirectlyIn(file, state.outputDir) && !core::CrawlJob.LogFile.Holds(file);
}

bool IsOfStartHost(std::string_view url, DownloadedPagesState& state)
{
    if (!state.startHost)
        state.startHost = core::ComparableHost(core::StartUrlNormalized);
    return *state.startHost == core::ComparableHost(url);
}

} // namespace

std::string DownloaderPath()
{
    return core::ProgramDir + tools::WgetToolFile;
}

void EndStrayDownloaders()
{
    platform::KillProcessesByExecutable(DownloaderPath());
}

void AddDownloadedPage(DownloadedPage&& page, std::vector<core::STRDatosURL>& list, DownloadedPagesState& state)
{
    if (!IsKeptPageFile(page.File, state))
        return;
    if (!IsOfStartHost(page.Url, state)) {
        platform::DeleteFile(page.File);
        return;
    }
    // The log view shows the line while the pause below runs. A file name is bytes, and its
    // folder's name may hold a line break (the log quotes it escaped, the reader undoes that):
    // it is made fit for one line of the UTF-8 log.
    std::future<void> shown =
        core::BeginWriteLog("[ADDED] " + page.Url + ", [TEMPFILE]" + core::OneLineText(page.File));
    core::STRDatosURL record;
    record.Url = std::move(page.Url);
    record.filetype = std::move(page.Type);
    record.ficheroSalidaActual = std::move(page.File);
    list.push_back(std::move(record));
    // The button stays enabled until the user clicks it, which also ends this reading, so
    // enabling it once per downloader run is enough.
    if (core::CrawlJob.LogGadget != 0 && !state.stopButtonEnabled) {
        platform::DisableGadget(core::StopNewGadget, false);
        state.stopButtonEnabled = true;
    }
    // The system wakes a sleeper late by a fraction of a millisecond; taking that off the next
    // pause keeps the pauses at 10 ms on average instead of adding up the delays.
    using namespace std::chrono;
    const nanoseconds pause = duration_cast<nanoseconds>(AddedPagePause) - state.overslept;
    const steady_clock::time_point start = steady_clock::now();
    std::this_thread::sleep_for(pause);
    state.overslept = std::clamp(duration_cast<nanoseconds>(steady_clock::now() - start) - pause, nanoseconds(0),
                                 duration_cast<nanoseconds>(AddedPagePause));
    if (shown.valid())
        shown.wait();
    ++core::CrawlJob.Added;
}

void RunDownloader(const CrawlParams& params, const std::vector<std::string>& arguments,
                   std::vector<core::STRDatosURL>& list, StartPageWatch* startPage)
{
    std::vector<std::string> argv;
    argv.reserve(arguments.size() + 1);
    argv.push_back(DownloaderPath());
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    platform::ChildProcess child;
    if (!child.Start(tools::DownloaderChildSpec(std::move(argv), core::ProgramDir)))
        return;
    DownloaderLogParser parser;
    DownloadedPagesState state;
    state.outputDir = params.OutputDir;
    const bool saveResults = params.SaveResults != 0;
    const auto onPage = [&](DownloadedPage&& page) {
        if (startPage != nullptr && !startPage->pageFound) {
            const bool ofStartHost = IsOfStartHost(page.Url, state);
            NotePage(*startPage, page, ofStartHost, ofStartHost && IsKeptPageFile(page.File, state));
        }
        if (saveResults)
            AddDownloadedPage(std::move(page), list, state);
    };
    for (;;) {
        const bool ended = !child.IsRunning();
        bool readAny = false;
        // What is waiting now, not what the downloader writes meanwhile: the flags are looked
        // at between turns.
        for (std::size_t waiting = child.OutputWaiting(); waiting > 0;) {
            const std::string bytes = child.ReadAvailable(std::min(waiting, ReadBufferSize));
            if (bytes.empty())
                break;
            readAny = true;
            waiting -= std::min(waiting, bytes.size());
            if (startPage != nullptr)
                WatchStartPage(*startPage, bytes);
            // Until the watch has its page, the log is read for it whatever the option says.
            FeedDownloaderLog(parser, bytes, saveResults || (startPage != nullptr && !startPage->pageFound), onPage);
        }
        const bool cancelAll = core::CrawlJob.CancelAll != 0;
        const bool cancelNew = core::CrawlJob.CancelNew != 0;
        if (cancelAll)
            core::WriteLog(core::Message(28) + "...", true, true, true);
        if (cancelNew) {
            core::WriteLog(core::Message(37) + "...", true, true, true);
            if (core::CrawlJob.LogGadget != 0)
                platform::DisableGadget(core::StopNewGadget, true);
        }
        if (cancelAll || cancelNew)
            return;
        if (ended && !readAny)
            return;
        if (!readAny)
            std::this_thread::sleep_for(IdlePause);
    }
}

} // namespace crawl
