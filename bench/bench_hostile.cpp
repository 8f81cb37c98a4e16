// The page worker's text path (extract/page_worker.h, whole-page blog type) on markup that
// makes a plain regular-expression search of the chain quadratic or worse, and on the shapes
// that made its earlier bounded searches give up: each shape at 100 KB, 1 MB, 4 MB and 16 MB
// inside a small page. Time should grow linearly (at most 1 s per MB).
// Run: build/bench/quorvane_bench --benchmark_filter=Hostile
#include "bench/peak_rss.h"
#include "extract/clean_html.h"
#include "extract/page_worker.h"
#include "tests/support/chain/reference_chain.h"

#include <benchmark/benchmark.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using reference::Repeat;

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
    case 8: // unclosed style elements of the cleaning's script-or-style step
        return Repeat("<style>", size);
    case 9: { // links whose text holds the closing tag of the name they get while kept
        std::string s;
        for (int i = 0; s.size() < size; ++i)
            s += "<a href=\"https://h.example/" + std::to_string(i) + "\">text</z> more</a> ";
        return s;
    }
    case 10: // a closed script, then an unclosed one and millions of short tags
        return "<script>if (a<b) x();</script><script>" + Repeat("<i>", size);
    case 11: // an ordinary page: paragraphs behind the head
        return Repeat("<p>plain paragraph text with a few words</p>", size);
    case 12: // one endless tag
        return "<div " + Repeat("a=b ", size) + ">";
    case 13: // blanks, quotes and "=" in the attribute step
        return Repeat(" style='x \t class=\"y\" align=", size);
    case 14: { // many links, then one link holding link starts all the way down
        std::string s;
        for (int i = 0; i < 40; ++i)
            s += "<a href=\"https://h.example/" + std::to_string(i) + "\">x</a> ";
        return s + Repeat("<a href=\"https://h.example/deep\">", size) + "</a>";
    }
    default: // links written "<ahref" whose text holds "</z>": the renaming rule followed literally
        return Repeat("<ahref=\"https://h.example/\">text</z> more</a> ", size);
    }
}

const char* kShapeNames[] = {
    "lt_runs_unclosed_quote", "unclosed_script",  "a_without_gt",      "nested_tags",    "unclosed_comments",
    "unclosed_quotes",        "blanks_before_gt", "backtracking_tags", "unclosed_style", "links_with_z",
    "script_then_tags",       "head_paragraphs",  "endless_tag",       "attribute_runs", "deep_link_nest",
    "ahref_links_with_z"};
constexpr int kShapes = 16;

std::string Page(int shape, std::size_t size)
{
    bool wrap = true;
    std::string body = Shape(shape, size, wrap);
    if (!wrap)
        return body;
    return "<html><head><title>T</title><style>p{}</style><script>x()</script></head><body><p>Intro <b>text</b></p>" +
           body + "<p>End</p></body></html>";
}

std::int64_t WorkerPath(const std::string& page)
{
    const extract::PageSource source{page, "Blogger", "WITHOUT TITLE"};
    extract::DocumentText d = extract::ComposeDocument(source);
    return extract::CleanDocument(d.text, d.title, source, true, true, 300);
}

std::vector<std::vector<std::int64_t>> Table()
{
    std::vector<std::vector<std::int64_t>> args(2);
    for (int i = 0; i < kShapes; ++i)
        args[0].push_back(i);
    args[1] = {100, 1000, 4000, 16000};
    return args;
}

void BM_Hostile(benchmark::State& state)
{
    const int shape = static_cast<int>(state.range(0));
    const std::string page = Page(shape, static_cast<std::size_t>(state.range(1)) * 1000);
    state.SetLabel(kShapeNames[shape]);
    for (auto _ : state)
        benchmark::DoNotOptimize(WorkerPath(page));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_Hostile)->ArgsProduct(Table())->Unit(benchmark::kMillisecond)->Iterations(1);

// CleanHtml alone, as the spreadsheet export runs it for its word count: its own script and
// style steps see the shapes that the worker's steps would have removed first.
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
    ->ArgsProduct({{1, 4, 6, 8, 12}, {100, 1000, 4000, 16000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Ten workers at once, each on a 1 MB page of another shape (the deep "<" run among them):
// the peak resident memory of the process. Run it alone to read it:
// --benchmark_filter=HostileTenWorkers
void BM_HostileTenWorkers(benchmark::State& state)
{
    std::vector<std::string> pages;
    for (int i = 0; i < 10; ++i)
        pages.push_back(Page(i, 1'000'000));
    for (auto _ : state) {
        std::vector<std::thread> workers;
        for (const std::string& page : pages)
            workers.emplace_back([&page] { benchmark::DoNotOptimize(WorkerPath(page)); });
        for (std::thread& w : workers)
            w.join();
    }
    state.counters["peakRSS_MiB"] = static_cast<double>(PeakRssKiB()) / 1024.0;
}
BENCHMARK(BM_HostileTenWorkers)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
