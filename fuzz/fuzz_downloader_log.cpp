// The downloader log parser on arbitrary bytes (a site controls the URLs and file names that
// the log shows): no crash, no sanitizer report, valid UTF-8 in every URL and type found (a
// file's path is its name's bytes), the same pages whether the log arrives whole or in pieces
// of the sizes the first byte chooses, and for every cut the pages of the plain reader, which
// searches the whole pending page again on every read (some reads discarded, as the second
// byte chooses). Run with -dict=fuzz/downloader_log.dict.
#include "crawl/downloader_log.h"
#include "platform/utf8.h"
#include "tests/crawl/reference_downloader_log.h"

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

// Reads of `piece` bytes; with `discard` n, every n-th read is discarded (0: none).
std::vector<crawl::DownloadedPage> Parse(std::string_view log, std::size_t piece, std::size_t discard = 0)
{
    crawl::DownloaderLogParser parser;
    std::vector<crawl::DownloadedPage> pages;
    for (std::size_t at = 0, n = 1; at < log.size(); at += piece, ++n)
        crawl::FeedDownloaderLog(parser, log.substr(at, piece), discard == 0 || n % discard != 0,
                                 [&pages](crawl::DownloadedPage&& p) { pages.push_back(std::move(p)); });
    return pages;
}

std::vector<crawl::DownloadedPage> ParsePlainly(std::string_view log, std::size_t piece, std::size_t discard = 0)
{
    reference::PlainLogReader reader;
    std::vector<crawl::DownloadedPage> pages;
    for (std::size_t at = 0, n = 1; at < log.size(); at += piece, ++n)
        reader.Feed(log.substr(at, piece), discard == 0 || n % discard != 0, pages);
    return pages;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool compiled = (crawl::CompileDownloaderPatterns(), true);
    (void)compiled;
    if (size < 2)
        return 0;
    const std::size_t piece = 1 + data[0] % 64;
    const std::size_t discard = data[1] % 8;
    const std::string_view log(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::vector<crawl::DownloadedPage> whole = Parse(log, log.size() + 1);
    for (const crawl::DownloadedPage& page : whole) {
        Check(platform::IsValidUtf8(page.Url) && platform::IsValidUtf8(page.Type));
        Check(!page.Url.empty() && !page.Type.empty() && !page.File.empty());
    }
    Check(whole == ParsePlainly(log, log.size() + 1));
    const std::vector<crawl::DownloadedPage> pieces = Parse(log, piece);
    Check(pieces == ParsePlainly(log, piece));
    // Invalid UTF-8 is repaired per read, so only valid input must be independent of the cuts.
    if (platform::IsValidUtf8(log))
        Check(pieces == whole);
    if (discard != 0)
        Check(Parse(log, piece, discard) == ParsePlainly(log, piece, discard));
    return 0;
}
