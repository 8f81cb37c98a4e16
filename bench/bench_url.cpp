// URL canonicalisation and the host rule over a few thousand blog-like URLs. The crawl
// canonicalises its start URL once; the host rule runs for every page in the downloader's log.
#include "core/url_parts.h"
#include "crawl/url_canonical.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace {

// Builds 4000 blog-like URLs: one in ten with http, a host, a path of one of six shapes, a query
// and, one time in eight, "#comments". The hosts add mixed case, a port, a user and password, and
// a numeric address; the slugs add percent escapes and "+".
std::vector<std::string> BlogUrls()
{
    static const std::array<const char*, 6> hosts = {
        "myblog.example.com",      "MyBlog.Example.com",           "www.cooking-notes.example.org",
        "travel.example.net:8080", "user:secret@blog.example.com", "192.168.1.20",
    };
    static const std::array<const char*, 12> slugs = {
        "my-first-post",
        "hello-world",
        "recipes",
        "on-the-road-again",
        "caf%C3%A9-au-lait",
        "why+we+write",
        "2-years-later",
        "notes%20and%20drafts",
        "uncategorized",
        "news",
        "summer-in-m%C3%A1laga",
        "a-very-long-title-about-nothing-in-particular-at-all",
    };
    // Three of the seven entries are empty, so about three URLs in seven carry no query.
    static const std::array<const char*, 7> queries = {
        "", "", "", "?replytocom=42", "?utm_source=feed&utm_medium=rss", "?p=1234", "?s=pasta+sauce",
    };
    // A fixed seed, with a generator whose sequence the standard fixes, gives the same list on
    // every run, so timings stay comparable.
    std::mt19937 random(20261214);
    const auto pick = [&random](const auto& list) { return list[random() % list.size()]; };

    std::vector<std::string> urls;
    urls.reserve(4000);
    while (urls.size() < 4000) {
        std::string url = random() % 10 == 0 ? "http://" : "https://";
        url += pick(hosts);
        switch (random() % 6) {
        case 0:
            url += "/";
            break;
        case 1:
            // Years run from 2010 to 2024 and months from 1 to 12.
            url += "/" + std::to_string(2010 + random() % 15) + "/" + std::to_string(1 + random() % 12) + "/" +
                   pick(slugs) + "/";
            break;
        case 2:
            url += std::string("/category/") + pick(slugs) + "/page/" + std::to_string(2 + random() % 30) + "/";
            break;
        case 3:
            url += std::string("/wp-content/uploads/2021/0") + std::to_string(1 + random() % 9) + "/" + pick(slugs) +
                   "-300x200.jpg";
            break;
        case 4:
            // The "." segment gives the canonicalisation a segment to handle.
            url += std::string("/tag/") + pick(slugs) + "/./feed/";
            break;
        default:
            // "old/.." gives the canonicalisation a ".." segment.
            url += std::string("/archive/old/../") + pick(slugs) + "/";
            break;
        }
        url += pick(queries);
        if (random() % 8 == 0) {
            url += "#comments";
        }
        urls.push_back(std::move(url));
    }
    return urls;
}

void BM_NormalizeUrl(benchmark::State& state)
{
    // The list is built outside the timed loop, so only the URL calls are measured.
    const std::vector<std::string> urls = BlogUrls();
    for (auto _ : state) {
        for (const std::string& url : urls) {
            // Both StripQuotes and NormalizeUrl are timed.
            benchmark::DoNotOptimize(crawl::NormalizeUrl(crawl::StripQuotes(url)));
        }
    }
    // Items per run: the iteration count times the 4000 URLs.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * urls.size()));
}
BENCHMARK(BM_NormalizeUrl);

// The same-host test of the log reader: the host of each logged URL against the start's, both
// in the form it compares.
void BM_SameHostTest(benchmark::State& state)
{
    const std::vector<std::string> urls = BlogUrls();
    // The start host is computed once, from the canonical start URL, while each logged URL is
    // passed as it stands.
    const std::string startHost = core::ComparableHost(crawl::NormalizeUrl("https://myblog.example.com/"));
    for (auto _ : state) {
        std::size_t same = 0;
        for (const std::string& url : urls) {
            same += core::ComparableHost(url) == startHost ? 1 : 0;
        }
        // The count goes to DoNotOptimize so that the comparisons are not dropped as unused.
        benchmark::DoNotOptimize(same);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * urls.size()));
}
BENCHMARK(BM_SameHostTest);

void BM_SplitUrl(benchmark::State& state)
{
    const std::vector<std::string> urls = BlogUrls();
    for (auto _ : state) {
        for (const std::string& url : urls) {
            benchmark::DoNotOptimize(core::SplitUrl(url));
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * urls.size()));
}
BENCHMARK(BM_SplitUrl);

} // namespace
