// The whole-page text path (scripts and styles removed, CleanHtml for the document and for the
// word count) on markup that makes a plain regular-expression search quadratic: each shape
// at 100 KB, 200 KB, 400 KB and 1 MB inside a small page. Time should grow linearly.
// Run: build/bench/quorvane_bench --benchmark_filter=Hostile
#include "extract/clean_html.h"
#include "extract/regex_replace.h"
#include "extract/text_helpers.h"
#include "bench/peak_rss.h"
#include "platform/regex.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::uint32_t kOptions = platform::RegexDotAll | platform::RegexExtended | platform::RegexNewlineAnyCrlf;

std::string Repeat(std::string_view piece, std::size_t size)
{
    std::string s;
    s.reserve(size + piece.size());
    while (s.size() < size)
        s += piece;
    return s;
}

// `size` bytes of one shape; `wrap` puts them inside a small page.
std::string Shape(int shape, std::size_t size, bool& wrap)
{
    wrap = true;
    switch (shape) {
    case 0: // "<" runs and an unclosed ="
        return std::string(size, '<') + "=\"";
    case 1: // unclosed script openings
        return Repeat("<script>", size);
    case 2: // "<a " without ">", the whole text
        wrap = false;
        return Repeat("<a ", size);
    case 3: { // nested empty tags, twice
        const std::size_t depth = size / 14;
        std::string once = Repeat("<b>", depth * 3) + Repeat("</b>", depth * 4);
        return once + once;
    }
    case 4: // unclosed comments
        return Repeat("<!-- x ", size);
    case 5: // unclosed quotes in attributes
        return Repeat("<p title=\"a> ", size);
    case 6: // a long run of blanks before ">" (and a closing script tag behind it)
        return "<script" + std::string(size, ' ') + "><p>x</p><i>y</i></script>";
    case 7: // "<" runs whose attempts backtrack: many short hopeless tags
        return Repeat("<=a=a=a=a=a=a=a=a=a=a=a=a ='", size);
    default: // unclosed style elements of the cleaning's script-or-style step
        return Repeat("<style>", size);
    }
}

const char* kShapeNames[] = {"lt_runs_unclosed_quote", "unclosed_script", "a_without_gt", "nested_tags",
                             "unclosed_comments",      "unclosed_quotes", "blanks_before_gt", "backtracking_tags",
                             "unclosed_style"};

std::string Page(int shape, std::size_t size)
{
    bool wrap = true;
    std::string body = Shape(shape, size, wrap);
    if (!wrap)
        return body;
    return "<html><head><title>T</title><style>p{}</style><script>x()</script></head><body><p>Intro <b>text</b></p>" +
           body + "<p>End</p></body></html>";
}

std::int32_t WholePagePath(const std::string& page, std::uint32_t extra)
{
    std::string p = extract::ReplaceRegex(page, R"(<script\b[^<]*(?:(?!<\/script>)<[^<]*)*<\/script>)", "", kOptions | extra);
    p = extract::ReplaceRegex(p, R"(<style\b[^<]*(?:(?!<\/style>)<[^<]*)*<\/style>)", "", kOptions | extra);
    const std::string cleaned = extract::CleanHtml(p, true, true, true, true, false);
    return extract::CountWords(extract::CleanHtml(cleaned, false, true, false, false, false), "w");
}

void BM_Hostile(benchmark::State& state)
{
    const int shape = static_cast<int>(state.range(0));
    const std::string page = Page(shape, static_cast<std::size_t>(state.range(1)) * 1000);
    state.SetLabel(kShapeNames[shape]);
    for (auto _ : state)
        benchmark::DoNotOptimize(WholePagePath(page, 0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_Hostile)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7, 8}, {100, 200, 400, 1000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// CleanHtml alone, as the spreadsheet export runs it: its own script and style steps see the
// shapes that the worker's steps would have removed first.
void BM_HostileCleanOnly(benchmark::State& state)
{
    const int shape = static_cast<int>(state.range(0));
    const std::string page = Page(shape, static_cast<std::size_t>(state.range(1)) * 1000);
    state.SetLabel(kShapeNames[shape]);
    for (auto _ : state)
        benchmark::DoNotOptimize(extract::CleanHtml(page, false, true, false, false, false));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_HostileCleanOnly)
    ->ArgsProduct({{1, 6, 8}, {100, 200, 400, 1000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Ten workers at once, each on a 1 MB page of another shape (the deep "<" run among them):
// the peak resident memory of the process. Run it alone to read it:
// --benchmark_filter=HostileTenWorkers
void BM_HostileTenWorkers(benchmark::State& state)
{
    std::vector<std::string> pages;
    for (int i = 0; i < 10; ++i)
        pages.push_back(Page(i % 9, 1'000'000));
    for (auto _ : state) {
        std::vector<std::thread> workers;
        for (const std::string& page : pages)
            workers.emplace_back([&page] { benchmark::DoNotOptimize(WholePagePath(page, 0)); });
        for (std::thread& w : workers)
            w.join();
    }
    state.counters["peakRSS_MiB"] = static_cast<double>(PeakRssKiB()) / 1024.0;
}
BENCHMARK(BM_HostileTenWorkers)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
