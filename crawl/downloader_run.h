#pragma once
// Running GNU Wget ("wget.dat" in the program folder) for the crawl and turning its log into
// the crawl thread's URL list.
#include "core/crawl_job.h"
#include "crawl/crawl_params.h"
#include "crawl/downloader_log.h"
#include "crawl/start_page.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace crawl {

// The downloader's program file: ProgramDir + "wget.dat".
std::string DownloaderPath();

// Ends (and waits for) every running process of this user whose program file is this
// program's own downloader; other programs of the same name are left alone.
void EndStrayDownloaders();

// What the pages found during one downloader run share.
struct DownloadedPagesState {
    std::string outputDir;                 // where the downloader saves, ending in "/"
    std::optional<std::string> startHost;  // core::ComparableHost of StartUrlNormalized, once known
    bool stopButtonEnabled = false;        // the stop-adding button needs enabling only once
    std::chrono::nanoseconds overslept{0}; // how much the last pause went beyond its time
};

// A page the log reader found: a page of the start URL's host becomes a record of the list,
// with its "[ADDED] " line and count, and a pause of 10 ms that paces the log view; the saved
// file of a page of another host is deleted; the hosts are compared in one form
// (core::ComparableHost). A page whose file does not lie directly in the output folder, or is
// the run's log file, is passed over: its path comes from log text that a site can shape, and
// the crawl deletes the files of its records.
void AddDownloadedPage(DownloadedPage&& page, std::vector<core::STRDatosURL>& list, DownloadedPagesState& state);

// Runs the downloader with the given arguments and reads its log until it ends or a cancel
// flag is seen; with params.SaveResults set, every page saved for the start URL's host is
// appended to the list. With a watch given (the main run), whatever SaveResults is, the log
// also goes to the watch as it is read, and so does every page until the watch has found its
// page. A downloader left running after a cancel is not stopped here.
void RunDownloader(const CrawlParams& params, const std::vector<std::string>& arguments,
                   std::vector<core::STRDatosURL>& list, StartPageWatch* startPage = nullptr);

} // namespace crawl
