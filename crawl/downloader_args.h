#pragma once
// The downloader's argument lists for the crawl's two passes, and the reject pattern.
#include "core/crawl_job.h"
#include "crawl/crawl_params.h"

#include <string>
#include <string_view>
#include <vector>

namespace crawl {

// Browser identification given to the downloader in the main pass.
inline constexpr const char* CrawlUserAgent =
    "Mozilla/5.0 (Windows NT 10.0; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/51.0.2704.103 Safari/537.36";

// The reject pattern: URLs ending in a file extension of no interest, or matching the
// exclusion pattern built from the URL filter list.
std::string BuildRejectPattern(std::string_view urlFilterPattern);

// Main pass: -p -r -l<depth> [--no-parent] <StartUrl> -nd ... --unlink.
std::vector<std::string> BuildMainPassArguments(const CrawlParams& params, std::string_view urlFilterPattern);
// Link-check pass for one URL: non-verbose, depth 1, no user agent.
std::vector<std::string> BuildLinkCheckArguments(const CrawlParams& params, std::string_view url,
                                                 std::string_view urlFilterPattern);

} // namespace crawl
