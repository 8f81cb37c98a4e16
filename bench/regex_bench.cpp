#include "platform/regex.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A page shaped like the ones the cleaning chain sees: markup, attributes, text, line breaks.
std::string SamplePage() {
    std::string page = "<html><head><title>t</title></head><body>\n";
    for (int i = 0; i < 4000; ++i)
        page += "<p class=\"entry\" style=\"x\">Some words of text, <span class=a>more</span> &nbsp;and "
                "<a href=\"http://example.com/p\" rel=\"nofollow\">a link</a> caf\xC3\xA9.</p>\r\n";
    return page + "</body></html>";
}

void BM_RegexReplaceAll(benchmark::State& state, const char* pattern) {
    const std::string page = SamplePage();
    const platform::Regex re(pattern, platform::RegexDotAll | platform::RegexExtended | platform::RegexNewlineAnyCrlf);
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::RegexReplaceAll(re, page, ""));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}

BENCHMARK_CAPTURE(BM_RegexReplaceAll, attributes,
                  "\\s+class=[^>]*|\\s+align=[^ >]*|\\s+width=[^ >]*|\\s+valign=[^ >]*|\\s+style='+[^']*'|"
                  "</?span+\\s+[^>]*>|</span>|&nbsp;|<p></p>|\\s+border=[^ >]*|\\s+cellpadding=[^ >]*|"
                  "\\s+cellspacing=[^ >]*");
BENCHMARK_CAPTURE(BM_RegexReplaceAll, no_match, "<!DOCTYPE[^>]*>");
BENCHMARK_CAPTURE(BM_RegexReplaceAll, every_tag, "<(?:[^>=]|='[^']*'|=\"[^\"]*\"|=[^'\"][^\\s>]*)*>");
BENCHMARK_CAPTURE(BM_RegexReplaceAll, lazy_element, "<a(\\s+.*?)?\\/?>");

} // namespace
