// The downloader log parser on arbitrary bytes (a site controls the URLs and file names that
// the log shows): no crash, no sanitizer report, valid UTF-8 in every URL and type found (a
// file's path is its name's bytes), and the same pages whether the log arrives whole or in
// pieces of the sizes the first byte chooses.
#include "crawl/downloader_log.h"
#include "platform/utf8.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

void Check(bool condition)
{
    if (!condition) {
        __builtin_trap();
    }
}

std::vector<crawl::DownloadedPage> Parse(std::string_view log, std::size_t piece)
{
    crawl::DownloaderLogParser parser;
    std::vector<crawl::DownloadedPage> pages;
    for (std::size_t at = 0; at < log.size(); at += piece)
        crawl::FeedDownloaderLog(parser, log.substr(at, piece), true,
                                 [&pages](crawl::DownloadedPage&& p) { pages.push_back(std::move(p)); });
    return pages;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool compiled = (crawl::CompileDownloaderPatterns(), true);
    (void)compiled;
    if (size == 0)
        return 0;
    const std::size_t piece = 1 + data[0] % 64;
    const std::string_view log(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::vector<crawl::DownloadedPage> whole = Parse(log, log.size() + 1);
    for (const crawl::DownloadedPage& page : whole) {
        Check(platform::IsValidUtf8(page.Url) && platform::IsValidUtf8(page.Type));
        Check(!page.Url.empty() && !page.Type.empty() && !page.File.empty());
    }
    // Invalid UTF-8 is repaired per read, so only valid input must be independent of the cuts.
    if (platform::IsValidUtf8(log))
        Check(Parse(log, piece) == whole);
    return 0;
}
