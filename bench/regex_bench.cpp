// Every pattern that platform::Regex searches with, on hostile shapes of the text its caller
// searches, from 64 KB to 16 MB; each must stay linear, well under 1 s per MB. The
// downloader log's three patterns through their finders (the text from a request line, from
// a "Length" line, one completion line); the image download's three on a document, one tag
// and one source address; the URL filter's exclusion pattern, built from the built-in list,
// on one URL (the downloader searches it; the program only builds it).
//
// `matched` says whether the search found a match. Past a few MB a search reaches PCRE2's
// limits (a URL or quoted path of 4 MB, a tag or address run of 16 MB) and counts as no
// match, by design (platform/regex.h).
#include "app/url_filters.h"
#include "core/program_state.h"
#include "crawl/downloader_log.h"
#include "extract/image_download.h"
#include "platform/regex.h"

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

namespace {

// A subject: `head`, then `piece` repeated to `bytes`, then `tail`.
struct Shape {
    std::string head, piece, tail;
};

std::string Build(const Shape& shape, std::size_t bytes)
{
    std::string s(shape.head);
    s.reserve(bytes + shape.piece.size() + shape.tail.size());
    while (s.size() < bytes)
        s += shape.piece;
    return s += shape.tail;
}

bool DownloaderUrl(const std::string& s)
{
    return !crawl::FindFirstUrl(s).empty();
}
bool DownloaderType(const std::string& s)
{
    return !crawl::FindContentType(s).empty();
}
bool DownloaderFile(const std::string& s)
{
    return !crawl::FindSavedFileName(s).empty();
}

bool Any(const platform::Regex& re, const std::string& s)
{
    return !platform::RegexFindAll(re, s).empty();
}
bool ImageTag(const std::string& s)
{
    return Any(extract::CompiledImagePatterns().tag, s);
}
bool ImageSource(const std::string& s)
{
    return Any(extract::CompiledImagePatterns().source, s);
}
bool ImageAddress(const std::string& s)
{
    return Any(extract::CompiledImagePatterns().address, s);
}

bool UrlFilter(const std::string& s)
{
    static const platform::Regex pattern = [] {
        app::LoadUrlFilters(1);
        app::BuildUrlFilterRegex();
        return platform::Regex(core::UrlFilterText);
    }();
    return platform::RegexFindFirst(pattern, s).has_value();
}

void BM_RegexHostile(benchmark::State& state, bool (*search)(const std::string&), Shape shape)
{
    static const bool compiled = (crawl::CompileDownloaderPatterns(), true);
    (void)compiled;
    const std::string subject = Build(shape, static_cast<std::size_t>(state.range(0)));
    bool matched = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(matched = search(subject));
    state.counters["matched"] = matched;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * subject.size()));
}

#define HOSTILE(name, search, head, piece, tail)                                                                       \
    BENCHMARK_CAPTURE(BM_RegexHostile, name, search, Shape{head, piece, tail})                                         \
        ->RangeMultiplier(4)                                                                                           \
        ->Range(64 << 10, 16 << 20)                                                                                    \
        ->Unit(benchmark::kMillisecond)

const std::string Request = "--2026-12-14 09:05:03--  ";
const std::string Completion = "2026-12-14 09:05:03 (1.5 MB/s) - '";

// The URL of a request line: one long URL; a run the URL may not end on, given back whole;
// a parenthesis never closed; prefixes that start no URL.
HOSTILE(url_long, DownloaderUrl, Request + "http://myblog/", "a", " Resolving myblog");
HOSTILE(url_given_back, DownloaderUrl, Request + "http://", "-", " Resolving");
HOSTILE(url_open_paren, DownloaderUrl, Request + "http://myblog/(", "a", " ");
HOSTILE(url_failed_prefixes, DownloaderUrl, Request + "http:// ", "www.-( ", "");
// The content type from a "Length" line on: "Length [x" repeated (also at 512 KB, where the
// search must stay under 50 ms); a closed bracket, then only open ones; one long type.
HOSTILE(type_length_open_bracket, DownloaderType, "", "Length [x", "")->Arg(512 << 10);
HOSTILE(type_closed_then_open, DownloaderType, "Length: 5 []", " [x", "");
HOSTILE(type_long, DownloaderType, "Length: 5 [", "x", "]");
// The saved file of a completion line: one long path; many opening quotes; escaped quotes
// without an end; a closing quote not followed by "saved".
HOSTILE(file_long, DownloaderFile, Completion, "a", "' saved [1/1]");
HOSTILE(file_many_starts, DownloaderFile, "2026-12-14 09:05:03 (1.5 MB/s)", " - '", "");
HOSTILE(file_escaped_quotes, DownloaderFile, Completion, "\\'", "");
HOSTILE(file_not_saved, DownloaderFile, Completion, "a", "' x");
// Image tags of a document: tags never closed; a ">" only before them; one long tag.
HOSTILE(tag_unclosed, ImageTag, "", "<img", "");
HOSTILE(tag_closed_before, ImageTag, ">", "<img ", "");
HOSTILE(tag_long, ImageTag, "<img src=\"", "a", "\">");
// Source attributes of one tag: many names without a value; an unclosed value; blanks
// where the "=" should be.
HOSTILE(source_many_names, ImageSource, "<img", " src=", ">");
HOSTILE(source_unclosed, ImageSource, "<img src=\"", "a", ">");
HOSTILE(source_blanks, ImageSource, "<img src", " ", ">");
// Image addresses in one source: a run without an extension (an inline image's data); an
// address, then such a run; extensions without their dot.
HOSTILE(address_run, ImageAddress, "", "a", "");
HOSTILE(address_then_run, ImageAddress, "x.jpg", "a", "");
HOSTILE(address_dots, ImageAddress, "", ".jp", "");
// The exclusion pattern on one URL: no entry; an entry anchored at the end, repeated.
HOSTILE(filter_no_entry, UrlFilter, "http://myblog/", "a", "");
HOSTILE(filter_anchored_entry, UrlFilter, "http://myblog/", "/robots.txt", "x");

} // namespace
