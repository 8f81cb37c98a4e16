// The page worker's text path: scripts and styles removed, WordPress extraction, CleanHtml
// for the document and for the word count, CountWords; over generated blog pages.
// Run: build/bench/quorvane_bench --benchmark_filter=Extract
#include "bench/peak_rss.h"
#include "extract/chain_patterns.h"
#include "extract/line_breaks.h"
#include "extract/page_worker.h"
#include "tests/support/chain/reference_chain.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

// A WordPress blog page as the worker reads it (its lines joined): head with styles and
// scripts, menus, the article with headings, lists, images, links and entities, a sharing
// box, comments, a sidebar and a footer with more scripts. `size` is the length aimed at.
std::string BlogPage(std::size_t size, unsigned seed)
{
    std::mt19937 rng(seed);
    const char* words[] = {"the",   "blog",  "post", "garden", "winter", "recipe", "travel", "código", "año",
                           "photo", "about", "with", "and",    "of",     "notes",  "week",   "café",   "reading"};
    auto sentence = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) {
            s += words[rng() % std::size(words)];
            s += (i + 1 < n) ? " " : ".";
        }
        return s;
    };
    std::string head =
        "<!DOCTYPE html><html lang=\"en-US\"><head><meta charset=\"UTF-8\"><title>A Post About Gardens | My "
        "Blog</title><link rel=\"stylesheet\" id=\"theme-css\" href=\"https://blog.example/wp-content/themes/twenty/"
        "style.css?ver=6.1\" media=\"all\"><style id=\"global-styles-inline-css\">body{--wp--preset--color--black:#000;"
        "margin:0}.wp-block-button__link{color:#fff;background-color:#32373c;border-radius:9999px}</style>"
        "<script type=\"text/javascript\">window._wpemojiSettings = "
        "{\"baseUrl\":\"https://s.w.org/images/\",\"ext\":\".png\"};"
        "!function(e,a,t){var "
        "n,r,o,i=a.createElement(\"canvas\");if(i.getContext){}}(window,document,window._wpemojiSettings);"
        "</script></head><body class=\"post-template-default single single-post postid-42\"><div id=\"page\" "
        "class=\"site\"><header id=\"masthead\" class=\"site-header\"><nav class=\"main-navigation\"><ul id=\"menu\">";
    for (int i = 0; i < 8; ++i)
        head += "<li class=\"menu-item\"><a href=\"https://blog.example/category/c" + std::to_string(i) + "/\">" +
                sentence(2) + "</a></li>";
    head +=
        "</ul></nav></header><main id=\"main\"><article id=\"post-42\" class=\"post-42 post type-post status-publish\">"
        "<header class=\"entry-header\"><h1 class=\"entry-title\" itemprop=\"headline\">A Post About Gardens</h1>"
        "<div class=\"entry-meta\"><span class=\"posted-on\"><time class=\"entry-date\" datetime=\"2023-04-01\">April "
        "1, "
        "2023</time></span></div></header><div class=\"entry-content\" itemprop=\"text\">";

    std::string tail =
        "</div><div class=\"sharedaddy sd-sharing-enabled\"><h3 class=\"sd-title\">Share this:</h3><ul>"
        "<li><a class=\"share-twitter\" href=\"https://blog.example/?share=twitter\" target=\"_blank\" "
        "rel=\"nofollow noopener\"><span>Twitter</span></a></li></ul></div><!-- end of .post-entry -->"
        "</article><div id=\"comments\" class=\"comments-area\"><ol class=\"comment-list\">";
    for (int i = 0; i < 6; ++i)
        tail += "<li id=\"comment-" + std::to_string(i) + "\" class=\"comment\"><div class=\"comment-body\"><p>" +
                sentence(25) + "</p></div></li>";
    tail +=
        "</ol></div></main><aside id=\"secondary\" class=\"widget-area\"><section class=\"widget\"><h2 "
        "class=\"widget-title\">Recent Posts</h2><ul><li><a href=\"/p/1/\">One</a></li></ul></section></aside>"
        "<footer id=\"colophon\"><p>&copy; 2023 My Blog</p></footer></div><script "
        "src=\"https://blog.example/wp-includes/js/wp-embed.min.js?ver=6.1\"></script><script>(function(){var "
        "a=document.querySelectorAll('.menu-item');for(var "
        "i=0;i<a.length;i++){a[i].addEventListener('click',function(){});}"
        "})();</script></body></html>";

    std::string body;
    int block = 0;
    while (head.size() + body.size() + tail.size() < size) {
        switch (block++ % 8) {
        case 0:
            body += "<h2 id=\"s" + std::to_string(block) + "\"><span id=\"S" + std::to_string(block) + "\">" +
                    sentence(4) + "</span></h2>";
            break;
        case 1:
        case 4:
            body += "<p>" + sentence(30) + " <strong>" + sentence(3) + "</strong> " + sentence(20) + "&nbsp;" +
                    sentence(8) + "</p>";
            break;
        case 2:
            body += "<p style=\"text-align: justify;\">" + sentence(25) + " <a href=\"https://other.example/x/" +
                    std::to_string(block) + "/\" target=\"_blank\" rel=\"noopener\">" + sentence(3) + "</a> " +
                    sentence(15) + "</p>";
            break;
        case 3:
            body +=
                "<figure class=\"wp-block-image size-large\"><img loading=\"lazy\" width=\"1024\" height=\"683\" "
                "src=\"https://blog.example/wp-content/uploads/2023/04/img" +
                std::to_string(block) + "-1024x683.jpg\" alt=\"" + sentence(3) +
                "\" class=\"wp-image-7\" /><figcaption>" + sentence(6) + "</figcaption></figure>";
            break;
        case 5:
            body += "<ul><li>" + sentence(6) + "</li><li>" + sentence(8) + "</li><li><em>" + sentence(5) +
                    "</em></li></ul>";
            break;
        case 6:
            body += "<p>" + sentence(12) + " <a href=\"/category/notes/\">" + sentence(2) + "</a> " + sentence(18) +
                    "</p><p></p>";
            break;
        default:
            body += "<blockquote class=\"wp-block-quote\"><p>" + sentence(20) + "</p><cite>" + sentence(2) +
                    "</cite></blockquote><!-- wp:paragraph -->";
            break;
        }
    }
    return head + body + tail;
}

// The page worker's own text path (extract/page_worker.h): scripts and styles removed, title
// and article by the blog type, the document cleaned and its words counted, with the default
// options (images kept, the default minimum of 300 words).
std::int64_t WorkerTextPath(const std::string& page, const char* blogType, bool keepLinks = true)
{
    const extract::PageSource source{page, blogType, "WITHOUT TITLE"};
    extract::DocumentText d = extract::ComposeDocument(source);
    if (!d.yieldsDocument)
        return -1;
    return extract::CleanDocument(d.text, d.title, source, true, keepLinks, 300);
}

// The same with PCRE2's plain search of the chain's patterns and the link renaming rule as
// written (tests/support/chain), timed beside it.
std::int64_t PlainWorkerTextPath(const std::string& page, const char* blogType)
{
    extract::DocumentText d = reference::ComposeDocumentPlain(page, blogType, "WITHOUT TITLE");
    if (!d.yieldsDocument)
        return -1;
    return reference::CleanDocumentPlain(d.text, d.title, true, true, true);
}

enum class Search { Exact, Plain };
Search SearchOf(std::int64_t arg)
{
    return arg == 0 ? Search::Exact : Search::Plain;
}

std::int64_t WorkerTextPath(const std::string& page, const char* blogType, Search search)
{
    return search == Search::Exact ? WorkerTextPath(page, blogType) : PlainWorkerTextPath(page, blogType);
}

void Run(benchmark::State& state, const std::vector<std::string>& pages, const char* blogType, Search search)
{
    std::size_t bytes = 0;
    for (const auto& p : pages)
        bytes += p.size();
    state.SetLabel(search == Search::Exact ? "exact" : "plain");
    for (auto _ : state)
        for (const auto& p : pages)
            benchmark::DoNotOptimize(WorkerTextPath(p, blogType, search));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["pages/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * pages.size()), benchmark::Counter::kIsRate);
    state.counters["words"] = static_cast<double>(WorkerTextPath(pages.front(), blogType, search));
}

// One page of the given size (KB); the second argument: 0 exact searches, 1 plain searches.
void BM_ExtractWorkerPath(benchmark::State& state)
{
    Run(state, {BlogPage(static_cast<std::size_t>(state.range(0)) * 1000, 1)}, "WP", SearchOf(state.range(1)));
}
BENCHMARK(BM_ExtractWorkerPath)->ArgsProduct({{20, 50, 100, 200, 500}, {0, 1}})->Unit(benchmark::kMillisecond);

// A crawl's mix: twenty pages spread between 20 KB and 500 KB.
void BM_ExtractWorkerPathMix(benchmark::State& state)
{
    std::vector<std::string> pages;
    for (unsigned i = 0; i < 20; ++i)
        pages.push_back(BlogPage(20'000 + i * 480'000 / 19, i));
    Run(state, pages, "WP", SearchOf(state.range(0)));
}
BENCHMARK(BM_ExtractWorkerPathMix)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The whole-page path (the other blog types): the document is the page but its scripts and styles.
void BM_ExtractWholePagePath(benchmark::State& state)
{
    Run(state, {BlogPage(static_cast<std::size_t>(state.range(0)) * 1000, 1)}, "Blogger", SearchOf(state.range(1)));
}
BENCHMARK(BM_ExtractWholePagePath)->ArgsProduct({{100, 500}, {0, 1}})->Unit(benchmark::kMillisecond);

// A sitemap or archive page: one absolute link every ~100 bytes, each to another address.
std::string SitemapPage(std::size_t size)
{
    std::string page = "<html><head><title>Archive</title></head><body><h1>Archive</h1><ul>";
    for (int i = 0; page.size() < size; ++i)
        page += "<li><a href=\"https://blog.example/" + std::to_string(2010 + i % 14) + "/post-" + std::to_string(i) +
                "/\">A post about gardens " + std::to_string(i) + "</a></li>";
    return page + "</ul></body></html>";
}

// The largest page the dispatcher hands on (just under 60 MiB), once through the worker's
// text path. Its peak memory: what the process held at its peak beyond what it held before the
// page was built, the page itself included (as the worker holds the page it read), as a
// multiple of the page's size. Run each alone: --benchmark_filter=ExtractHuge/0/ (a WordPress
// blog page), /1/ (the same as a whole page), /2/ (a sitemap, links kept), /3/ (the sitemap,
// links not kept).
void BM_ExtractHuge(benchmark::State& state)
{
    constexpr std::size_t kSize = 62'914'559 - 200;
    const long base = RssKiB();
    const std::string page = state.range(0) < 2 ? BlogPage(kSize, 7) : SitemapPage(kSize);
    const char* type = state.range(0) == 0 ? "WP" : "Blogger";
    const bool keepLinks = state.range(0) != 3;
    const long before = PeakRssKiB();
    ResetPeakRss();
    for (auto _ : state)
        benchmark::DoNotOptimize(WorkerTextPath(page, type, keepLinks));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
    const double peak = static_cast<double>(PeakRssKiB() - base) * 1024.0;
    state.counters["peakRSS_MiB"] = static_cast<double>(PeakRssKiB()) / 1024.0;
    state.counters["baseRSS_MiB"] = static_cast<double>(base) / 1024.0;
    state.counters["peak_x_page"] = peak / static_cast<double>(page.size());
    state.counters["buildRSS_MiB"] = static_cast<double>(before) / 1024.0;
}
BENCHMARK(BM_ExtractHuge)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kSecond);

// Each pattern step alone, exact search or plain search, on a 200 KB page laid out as the
// cleaning sees it: where the time of the text path goes.
void BM_ExtractStep(benchmark::State& state)
{
    const auto step = static_cast<extract::ChainStep>(state.range(0));
    const std::string page = extract::NormalizeLineBreaks(BlogPage(200'000, 1));
    const platform::Regex& plain = reference::PlainPattern(step, {true, true, false});
    state.SetLabel(state.range(1) == 0 ? "exact" : "plain");
    for (auto _ : state) {
        std::string text = page;
        if (state.range(1) == 0)
            extract::RemovePasses(text, step, {true, true, false}, extract::StepWork(text.size()));
        else
            text = reference::PlainRemovalLoop(std::move(text), plain).value_or(page);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_ExtractStep)
    ->ArgsProduct({benchmark::CreateDenseRange(0, static_cast<int>(extract::ChainStep::WorkerStyles), 1), {0, 1}})
    ->Unit(benchmark::kMicrosecond);

} // namespace
