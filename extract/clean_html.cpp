#include "extract/clean_html.h"

#include "extract/line_breaks.h"
#include "extract/regex_replace.h"
#include "platform/regex.h"
#include "platform/utf8.h"

#include <array>

namespace extract {
namespace {

using platform::Regex;

// Every pattern below is compiled with EXTENDED, so blanks outside character classes do not
// count: ` style="[^""] * "` removes the attribute but not the blank in front of it.
constexpr std::uint32_t kStepOptions = platform::RegexDotAll | platform::RegexExtended | platform::RegexNewlineAnyCrlf;

std::string ElementTagPattern(bool keepImages, bool keepLinks)
{
    std::string p = R"(<(|\/)(script|object|applet|embbed|frameset|iframe|form|textarea|input|button|ins|time)";
    if (!keepImages)
        p += "|img";
    if (!keepLinks)
        p += "|a";
    return p + R"()(\s+.*?)?\/?>)";
}

std::string KeepPattern(bool keepImages, bool keepLinks, bool keepTables)
{
    std::string p = R"(<\/?(?!h1)(?!h2)(?!h3)(?!h4)(?!h5)(?!h6)(?!h7)(?!h8)(?!p)(?!ul)(?!ol)(?!li)(?!b)(?!strong)(?!em)(?!i)(?!blockquote))";
    if (keepImages)
        p += "(?!img)";
    if (keepLinks)
        p += "(?!z)";
    if (keepTables)
        p += "(?!table)(?!tbody)(?!tr)(?!td)(?!th)";
    return p + R"(\w*\b[^>]*>)";
}

// Compiled once and shared read-only by every worker thread.
struct CleanPatterns {
    Regex attributes{R"(\s+class=[^>]*|\s+align=[^ >]*|\s+width=[^ >]*|\s+valign=[^ >]*|\s+style='+[^']*'|</?span+\s+[^>]*>|</span>|&nbsp;|<p></p>|\s+border=[^ >]*|\s+cellpadding=[^ >]*|\s+cellspacing=[^ >]*)",
                     kStepOptions};
    Regex scripts{R"((\<script)\s*[^\>]*\>([^\<]*\<\/script>))", kStepOptions};
    Regex doctype{R"(<!DOCTYPE[^>]*>)", kStepOptions};
    Regex head{R"(\<head.+\/head\>)", kStepOptions};
    std::array<Regex, 4> elementTags; // by keep images * 2 + keep links
    std::array<Regex, 6> quotedAttributes{
        Regex(R"( style="[^""] * ")", kStepOptions), Regex(R"( style='[^""]*')", kStepOptions),
        Regex(R"( class="[^""] * ")", kStepOptions), Regex(R"( \s+class=[^ >]*)", kStepOptions),
        Regex(R"( id="[^""] * ")", kStepOptions),    Regex(R"( url="[^""] * ")", kStepOptions)};
    Regex href{R"( href="[^""] * ")", kStepOptions};
    Regex target{R"( target="[^""] * ")", kStepOptions};
    Regex rel{R"( rel="[^""] * ")", kStepOptions};
    Regex emptyElement{R"(<[^/>]+>[ \n\r\t]*</[^>]+>)", kStepOptions};
    Regex comment{R"(<!--[^>]*-->)", kStepOptions};
    Regex scriptOrStyle{R"((?iU)<(script|style)>.*</\1>)", kStepOptions};
    Regex anyTag{R"(<(?:[^>=]|='[^']*'|="[^"]*"|=[^'"][^\s>]*)*>)", kStepOptions};
    std::array<Regex, 8> keep; // by keep images * 4 + keep links * 2 + keep tables

    CleanPatterns()
    {
        for (int i = 0; i < 4; ++i)
            elementTags[i] = Regex(ElementTagPattern(i & 2, i & 1), kStepOptions);
        for (int i = 0; i < 8; ++i)
            keep[i] = Regex(KeepPattern(i & 4, i & 2, i & 1), kStepOptions);
    }
};

const CleanPatterns& Patterns()
{
    static const CleanPatterns patterns;
    return patterns;
}

// "While ' >' occurs, replace every ' >' by '>'" takes one blank per pass from each run of
// blanks in front of a ">"; the loop ends when every such run is gone.
std::string RemoveBlanksBeforeTagEnds(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '>')
            while (!out.empty() && out.back() == ' ')
                out.pop_back();
        out.push_back(c);
    }
    return out;
}

} // namespace

std::string CleanHtml(std::string_view html, bool keepFormatting, bool removeScripts, bool keepImages,
                      bool keepLinks, bool keepTables)
{
    const CleanPatterns& p = Patterns();
    std::string text = NormalizeLineBreaks(html);
    text = ReplaceRegex(std::move(text), p.attributes, "");
    if (removeScripts)
        text = ReplaceRegex(std::move(text), p.scripts, "");
    text = ReplaceRegex(std::move(text), p.doctype, "");
    text = ReplaceRegex(std::move(text), p.head, "");
    text = ReplaceRegex(std::move(text), p.elementTags[(keepImages ? 2 : 0) + (keepLinks ? 1 : 0)], "");
    for (const Regex& attribute : p.quotedAttributes)
        text = ReplaceRegex(std::move(text), attribute, "");
    // Absolute links hide from the href removal under a name no attribute pattern knows.
    if (keepLinks)
        text = platform::ReplaceAllExact(text, R"( href="http)", R"( hraf="http)");
    text = ReplaceRegex(std::move(text), p.href, "");
    if (keepLinks)
        text = platform::ReplaceAllExact(text, R"( hraf="http)", R"( href="http)");
    text = ReplaceRegex(std::move(text), p.target, "");
    text = ReplaceRegex(std::move(text), p.rel, "");
    text = ReplaceRegex(std::move(text), p.emptyElement, "");
    text = ReplaceRegex(std::move(text), p.comment, "");
    text = RemoveBlanksBeforeTagEnds(text);
    text = ReplaceRegex(std::move(text), p.scriptOrStyle, "");
    if (!keepFormatting) {
        text = ReplaceRegex(std::move(text), p.anyTag, "");
    } else {
        // Kept links are named "z" while the keep pattern runs, so "(?!z)" spares exactly them.
        if (keepLinks)
            text = RenameLinkTags(text, "a", "z");
        text = ReplaceRegex(std::move(text), p.keep[(keepImages ? 4 : 0) + (keepLinks ? 2 : 0) + (keepTables ? 1 : 0)], "");
        if (keepLinks)
            text = RenameLinkTags(text, "z", "a");
    }
    return NormalizeLineBreaks(text);
}

} // namespace extract
