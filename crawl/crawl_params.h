#pragma once
#include <cstdint>
#include <string>

namespace crawl {

// The parameter block of one run, filled by the crawl run before the crawl thread starts.
struct CrawlParams {
    std::string StartUrl; // StartUrlNormalized
    std::int64_t MaxDepth = 0;
    std::int8_t KeepBaseUrl = 0;
    std::string UserAgent; // written and read by the crawl thread alone
    std::int8_t CheckOutsideBase = 0;
    std::int8_t SaveResults = 0;
    std::string OutputDir; // SiteDir: the downloader's output folder
};

} // namespace crawl
