// The downloader's log as the crawl reads it (crawl::FeedDownloaderLog, 2,048 bytes a read),
// on records that a server can make as long as it likes: one shape a benchmark, from 64 KB to
// 16 MB. The reader must stay linear, at most 1 s per MB. `pages` counts the pages the record
// gave; past a few MB a URL or a quoted path is more than PCRE2's JIT stack holds, and the
// search that meets it finds nothing (platform/regex.h), so some shapes give no page there.
// Run: build/bench/quorvane_bench --benchmark_filter=DownloaderLog
#include "bench/peak_rss.h"
#include "crawl/downloader_log.h"

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

namespace {

constexpr std::size_t ReadSize = 2048;

std::string Request(std::string_view url)
{
    return "--2026-12-14 09:05:03--  " + std::string(url) + "\n";
}
const std::string Sent = "HTTP request sent, awaiting response... 200 OK\n";
const std::string Length = "Length: 5 [text/html]\n";
std::string Saved(std::string_view path)
{
    return "2026-12-14 09:05:03 (1.5 MB/s) - '" + std::string(path) + "' saved [5/5]\n";
}

// `piece` repeated up to `size` bytes.
std::string Run(std::string_view piece, std::size_t size)
{
    std::string s;
    s.reserve(size + piece.size());
    while (s.size() < size)
        s += piece;
    return s;
}

// One record of about `size` bytes.
using Shape = std::string (*)(std::size_t size);

// A long URL on the request line.
std::string UrlLong(std::size_t n)
{
    return Request("http://myblog/" + Run("a", n)) + Sent + Length + Saved("/s/x");
}
// A request line whose URL runs on without a character it may end on.
std::string UrlUnending(std::size_t n)
{
    return Request("http://" + Run("-", n)) + Sent + Length + Saved("/s/x");
}
// A parenthesis opened in the URL and never closed.
std::string UrlOpenParenthesis(std::size_t n)
{
    return Request("http://myblog/(" + Run("a", n)) + Sent + Length + Saved("/s/x");
}
// A URL followed by a quote and a long run without a blank.
std::string UrlThenQuotedRun(std::size_t n)
{
    return Request("http://myblog/x\"" + Run("a", n)) + Sent + Length + Saved("/s/x");
}
// A request line whose URL does not match, then a status text of prefixes that start none.
std::string UrlFailedPrefixes(std::size_t n)
{
    return Request("www.") + "HTTP request sent, awaiting response... 200 " + Run("http:// www.-( ", n) + "\n" +
           Length + Saved("/s/x");
}
// A redirection to a long URL: the Location line, then the request line of the same URL.
std::string LocationLong(std::size_t n)
{
    const std::string url = "http://myblog/" + Run("a", n / 2);
    return Request("http://myblog/old") + "HTTP request sent, awaiting response... 301 Moved Permanently\n" +
           "Location: " + url + " [following]\n" + Request(url) + Sent + Length + Saved("/s/x");
}
// "Length" and an opening bracket, again and again, never closed.
std::string TypeOpenBrackets(std::size_t n)
{
    return Request("http://myblog/") + Sent + Run("Length [x", n) + "\n" + Saved("/s/x");
}
// A long content type.
std::string TypeLong(std::size_t n)
{
    return Request("http://myblog/") + Sent + "Length: 5 [" + Run("x", n) + "]\n" + Saved("/s/x");
}
// "Length" said again and again before any bracket.
std::string TypeManyLengths(std::size_t n)
{
    return Request("http://myblog/") + Sent + Run("Length: ", n) + "[text/html]\n" + Saved("/s/x");
}
// Empty brackets, which no type is taken from.
std::string TypeEmptyBrackets(std::size_t n)
{
    return Request("http://myblog/") + Sent + "Length: 5 " + Run("[]", n) + "[text/html]\n" + Saved("/s/x");
}
// A long saved file's path.
std::string FileLong(std::size_t n)
{
    return Request("http://myblog/") + Sent + Length + Saved("/s/" + Run("a", n));
}
// A path made of escaped quotes.
std::string FileEscapedQuotes(std::size_t n)
{
    return Request("http://myblog/") + Sent + Length + Saved("/s/" + Run("\\'", n));
}
// A path made of the dash and quote that open an attempt of the saved-file pattern.
std::string FileManyOpenings(std::size_t n)
{
    return Request("http://myblog/") + Sent + Length + Saved("/s/" + Run(" - '", n));
}
// Many completion lines that save nothing.
std::string FileManyCompletionLines(std::size_t n)
{
    return Request("http://myblog/") + Sent + Length + Run("2026-12-14 09:05:03 (1.5 MB/s) - 'x' not saved\n", n) +
           Saved("/s/x");
}
// The dot display of a long download: many short lines before the type.
std::string ManyLines(std::size_t n)
{
    return Request("http://myblog/") + Sent + Run("     0K .......... .......... 10% 1M 1s\n", n) + Length +
           Saved("/s/x");
}
// An ordinary log: many small records.
std::string ManyRecords(std::size_t n)
{
    std::string s;
    for (int i = 0; s.size() < n; ++i)
        s += Request("http://myblog/" + std::to_string(i) + "/") + Sent + Length + Saved("/s/" + std::to_string(i));
    return s;
}

void BM_DownloaderLog(benchmark::State& state, Shape shape)
{
    static const bool compiled = (crawl::CompileDownloaderPatterns(), true);
    (void)compiled;
    const std::string log = shape(static_cast<std::size_t>(state.range(0)));
    std::size_t pages = 0;
    ResetPeakRss();
    const long before = RssKiB();
    for (auto _ : state) {
        crawl::DownloaderLogParser parser;
        pages = 0;
        for (std::size_t at = 0; at < log.size(); at += ReadSize)
            crawl::FeedDownloaderLog(parser, std::string_view(log).substr(at, ReadSize), true,
                                     [&pages](crawl::DownloadedPage&&) { ++pages; });
    }
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["peakRSS_MiB"] = static_cast<double>(PeakRssKiB() - before) / 1024.0;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * log.size()));
}

#define SHAPE(name, shape)                                                                                             \
    BENCHMARK_CAPTURE(BM_DownloaderLog, name, shape)                                                                   \
        ->RangeMultiplier(4)                                                                                           \
        ->Range(64 << 10, 16 << 20)                                                                                    \
        ->Unit(benchmark::kMillisecond)

SHAPE(url_long, UrlLong);
SHAPE(url_unending, UrlUnending);
SHAPE(url_open_parenthesis, UrlOpenParenthesis);
SHAPE(url_then_quoted_run, UrlThenQuotedRun);
SHAPE(url_failed_prefixes, UrlFailedPrefixes);
SHAPE(location_long, LocationLong);
SHAPE(type_long, TypeLong);
SHAPE(type_many_lengths, TypeManyLengths);
SHAPE(type_empty_brackets, TypeEmptyBrackets);
SHAPE(type_open_brackets, TypeOpenBrackets);
SHAPE(file_long, FileLong);
SHAPE(file_escaped_quotes, FileEscapedQuotes);
SHAPE(file_many_openings, FileManyOpenings);
SHAPE(file_many_completion_lines, FileManyCompletionLines);
SHAPE(many_lines, ManyLines);
SHAPE(many_records, ManyRecords);

} // namespace
