#pragma once
// The one record of the running crawl, the URL record that pages travel in and the
// crawl-wide globals. CrawlJob is filled by the Start handler before every crawl and read by
// every thread of the crawl.
#include "platform/output_file.h"
#include <atomic>
#include <cstdint>

#include <mutex>
#include <string>
#include <vector>

namespace core {

// One URL record: a page that the downloader saved, and later one row of the results.
struct STRDatosURL {
    std::string Url;                 // the page's URL as the downloader logged it
    std::int64_t size = 0;           // never set
    std::string filetype;            // content type as logged, e.g. "text/html"
    std::int8_t esImagen = 0;        // always 0
    std::string ficheroSalidaActual; // the file the downloader saved for the page
    std::string ArchivoHTML;         // file name of the document written for the page
    std::string Imagenes;            // saved image paths, each followed by LF, or "[NOIMAGENES]"
    std::int64_t numPalabras = 0;    // the document's word count
};

struct STRCrawlJob {
    std::int64_t StartTime = 0; // seconds since 1970 on the local clock
    std::int64_t EndTime = 0;
    std::atomic<std::int8_t> CancelNew{0}; // stop collecting further URLs
    std::atomic<std::int8_t> CancelAll{0}; // the crawl was cancelled
    std::atomic<std::int64_t> Threads{0};  // page workers running at the last count
    std::string BaseUrl;                   // start URL with a trailing "/" ensured
    std::int8_t KeepBaseUrl = 0;
    std::int8_t CheckOutsideBase = 0;
    std::int64_t MaxDepth = 0; // 0: unlimited
    std::int8_t Method = 0;
    std::string BlogType;      // "WP" or "DESCONOCIDO"
    std::string AcceptedTypes; // content types separated by "|"
    std::int8_t SaveResults = 0;
    std::int8_t SaveImages = 0;
    std::int8_t KeepExternalImages = 0;
    std::int8_t KeepUrls = 0;
    std::int64_t MinWords = 0; // 0: no minimum
    std::int8_t ExportExcel = 0;
    std::atomic<std::int64_t> Added{0};
    std::atomic<std::int64_t> Saved{0};
    std::atomic<std::int64_t> Images{0};
    std::vector<STRDatosURL> Results;  // appended under CrawlJobLock by the page workers
    std::int64_t LogGadget = 0;        // 0 until the first Start, then 43
    std::int64_t StatusGadgetFlag = 0; // non-zero lets UpdateCounters write control 23
    platform::OutputFile LogFile;      // the run's log file, held exclusively while open
};

// The content types whose pages are processed.
inline constexpr const char* DefaultAcceptedTypes = "text/html|text/plain";

extern STRCrawlJob CrawlJob;
// Held by a page worker while it raises Saved and Images and appends its Results element.
extern std::mutex CrawlJobLock;

extern std::string SiteDir;            // SitesDir + host + "/"
extern std::string ImagesDir;          // SiteDir + "imagenes/"
extern std::string StartUrlNormalized; // the canonical start URL
// 1 while the crawl run's GUI thread waits for the crawl thread.
extern std::atomic<std::int8_t> MainWaiting;

// Sets CrawlJob to its empty state: texts empty, numbers and flags 0, no log file, no results.
void ResetCrawlJob();

} // namespace core
