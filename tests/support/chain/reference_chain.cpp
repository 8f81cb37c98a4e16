/*
 * Builds a slow reference form of the text-cleaning chain. PatternOf gives each ChainStep its
 * pattern text and options. PlainPattern compiles every step for all eight flag combinations into
 * one shared table. PlainRemovalLoop and PlainMatches run those compiled patterns in whole-text
 * passes. Chain applies the removal steps in a fixed order between two layout passes, and shields
 * links from removal by renaming an attribute or tag around the steps that would remove them.
 * CleanHtml lays the text out with this file's NormalizeLineBreaks, while ComposeDocumentPlain and
 * CleanDocumentPlain use the extract library's own layout and word count.
 */
#include "tests/support/chain/reference_chain.h"

#include "extract/line_breaks.h"
#include "extract/text_helpers.h"
#include "platform/utf8.h"

#include <algorithm>
#include <array>
#include <memory>

namespace reference {
namespace {

using extract::ChainStep;
using extract::StepFlags;

// Every chain step compiles with kStepOptions; only the two link steps use kLinkOptions, which add
// caseless matching.
constexpr std::uint32_t kStepOptions = platform::RegexDotAll | platform::RegexExtended | platform::RegexNewlineAnyCrlf;
constexpr std::uint32_t kLinkOptions = platform::RegexCaseless | platform::RegexMultiline | platform::RegexDotAll;

// Builds one alternation of element names, matched as whole opening or closing tags such as `<form
// ...>` or `</iframe>`. The names img and a join the list only when images or links are not kept,
// so with keepImages false and keepLinks true the list ends in `|time|img`.
std::string ElementTagsText(StepFlags f)
{
    std::string p = R"(<(|\/)(script|object|applet|embbed|frameset|iframe|form|textarea|input|button|ins|time)";
    if (!f.keepImages)
        p += "|img";
    if (!f.keepLinks)
        p += "|a";
    return p + R"()(\s+.*?)?\/?>)";
}

// Matches any opening or closing tag whose name does not begin with a kept name, because each
// negative lookahead rejects a prefix. Through (?!b), `<b>`, `<br>` and `<blockquote>` all
// survive, while `<div class=x>` is removed. With keepLinks, (?!z) spares link tags that Chain has
// renamed to z; keepTables spares the table parts.
std::string KeepText(StepFlags f)
{
    std::string p =
        R"(<\/?(?!h1)(?!h2)(?!h3)(?!h4)(?!h5)(?!h6)(?!h7)(?!h8)(?!p)(?!ul)(?!ol)(?!li)(?!b)(?!strong)(?!em)(?!i)(?!blockquote))";
    if (f.keepImages)
        p += "(?!img)";
    if (f.keepLinks)
        p += "(?!z)";
    if (f.keepTables)
        p += "(?!table)(?!tbody)(?!tr)(?!td)(?!th)";
    return p + R"(\w*\b[^>]*>)";
}

// Splits on every '|' and keeps empty pieces: "a||b" gives "a", "", "b". A string with no bar
// gives one piece holding the whole string.
std::vector<std::string> Split(std::string_view list)
{
    std::vector<std::string> out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t bar = list.find('|', from);
        out.emplace_back(list.substr(from, bar == std::string_view::npos ? std::string_view::npos : bar - from));
        if (bar == std::string_view::npos)
            return out;
        from = bar + 1;
    }
}

bool Has(const std::string& t, const std::string& what)
{
    return t.find(what) != std::string::npos;
}

// The chain's steps in order; `layout` lays the text out before the first step and after the last.
template <typename Layout>
std::string Chain(std::string t, bool keepFormatting, bool removeScripts, StepFlags f, Layout layout)
{
    // When PCRE2 gives up, value_or keeps the text as it stood before this step, so one failed
    // step does not stop the chain.
    auto remove = [&](ChainStep step) { t = PlainRemovalLoop(t, PlainPattern(step, f)).value_or(t); };
    t = layout(std::move(t));
    remove(ChainStep::Attributes);
    if (removeScripts)
        remove(ChainStep::Scripts);
    for (const ChainStep s :
         {ChainStep::Doctype, ChainStep::Head, ChainStep::ElementTags, ChainStep::StyleDouble, ChainStep::StyleSingle,
          ChainStep::ClassDouble, ChainStep::ClassBare, ChainStep::IdDouble, ChainStep::UrlDouble})
        remove(s);
    // With keepLinks, absolute-URL href attributes are renamed to hraf so HrefDouble cannot match
    // them, then restored afterwards. Relative hrefs are still removed.
    if (f.keepLinks)
        t = platform::ReplaceAllExact(t, R"( href="http)", R"( hraf="http)");
    remove(ChainStep::HrefDouble);
    if (f.keepLinks)
        t = platform::ReplaceAllExact(t, R"( hraf="http)", R"( href="http)");
    for (const ChainStep s :
         {ChainStep::TargetDouble, ChainStep::RelDouble, ChainStep::EmptyElement, ChainStep::Comment})
        remove(s);
    // Repeats until no space stands before '>', because one pass can leave another: "a  >" becomes
    // "a >", then "a>".
    while (Has(t, " >"))
        t = platform::ReplaceAllExact(t, " >", ">");
    remove(ChainStep::ScriptOrStyle);
    // Without formatting, every tag is removed. With formatting, only tags outside KeepText's list
    // go; links are renamed to z around that step because KeepText has no lookahead for a.
    if (!keepFormatting) {
        remove(ChainStep::AnyTag);
    } else {
        if (f.keepLinks)
            t = RenameLinkTags(t, "a", "z");
        remove(ChainStep::KeepTags);
        if (f.keepLinks)
            t = RenameLinkTags(t, "z", "a");
    }
    return layout(std::move(t));
}

} // namespace

// Only ElementTags and KeepTags depend on the flags; every other step ignores them. A value
// outside the enum falls through to an empty pattern with no options.
StepPattern PatternOf(ChainStep step, StepFlags flags)
{
    switch (step) {
    case ChainStep::Attributes:
        return {
            R"(\s+class=[^>]*|\s+align=[^ >]*|\s+width=[^ >]*|\s+valign=[^ >]*|\s+style='+[^']*'|</?span+\s+[^>]*>|</span>|&nbsp;|<p></p>|\s+border=[^ >]*|\s+cellpadding=[^ >]*|\s+cellspacing=[^ >]*)",
            kStepOptions};
    case ChainStep::Scripts:
        return {R"((\<script)\s*[^\>]*\>([^\<]*\<\/script>))", kStepOptions};
    case ChainStep::Doctype:
        return {R"(<!DOCTYPE[^>]*>)", kStepOptions};
    case ChainStep::Head:
        return {R"(\<head.+\/head\>)", kStepOptions};
    case ChainStep::ElementTags:
        return {ElementTagsText(flags), kStepOptions};
    case ChainStep::StyleDouble:
        return {R"( style="[^""] * ")", kStepOptions};
    case ChainStep::StyleSingle:
        return {R"( style='[^""]*')", kStepOptions};
    case ChainStep::ClassDouble:
        return {R"( class="[^""] * ")", kStepOptions};
    case ChainStep::ClassBare:
        return {R"( \s+class=[^ >]*)", kStepOptions};
    case ChainStep::IdDouble:
        return {R"( id="[^""] * ")", kStepOptions};
    case ChainStep::UrlDouble:
        return {R"( url="[^""] * ")", kStepOptions};
    case ChainStep::HrefDouble:
        return {R"( href="[^""] * ")", kStepOptions};
    case ChainStep::TargetDouble:
        return {R"( target="[^""] * ")", kStepOptions};
    case ChainStep::RelDouble:
        return {R"( rel="[^""] * ")", kStepOptions};
    case ChainStep::EmptyElement:
        return {R"(<[^/>]+>[ \n\r\t]*</[^>]+>)", kStepOptions};
    case ChainStep::Comment:
        return {R"(<!--[^>]*-->)", kStepOptions};
    case ChainStep::ScriptOrStyle:
        // (?iU) turns on caseless and ungreedy matching, so .* stops at the first closing tag that
        // repeats the opening name through \1.
        return {R"((?iU)<(script|style)>.*</\1>)", kStepOptions};
    case ChainStep::AnyTag:
        // Skips any '>' inside a quoted attribute value, so `<a title="x>y">` is removed whole
        // rather than only up to the first '>'.
        return {R"(<(?:[^>=]|='[^']*'|="[^"]*"|=[^'"][^\s>]*)*>)", kStepOptions};
    case ChainStep::KeepTags:
        return {KeepText(flags), kStepOptions};
    case ChainStep::WorkerScripts:
        // The match takes text without '<', then each '<' only when it does not begin `</script>`,
        // so it ends at the first closing script tag.
        return {R"(<script\b[^<]*(?:(?!<\/script>)<[^<]*)*<\/script>)", kStepOptions};
    case ChainStep::WorkerStyles:
        return {R"(<style\b[^<]*(?:(?!<\/style>)<[^<]*)*<\/style>)", kStepOptions};
    case ChainStep::LinkA:
        return {R"(<a *href(.*?)<\/a>)", kLinkOptions};
    case ChainStep::LinkZ:
        return {R"(<z *href(.*?)<\/z>)", kLinkOptions};
    }
    return {};
}

// The table holds kSteps × 8 compiled patterns. Its index packs keepImages as 4, keepLinks as 2
// and keepTables as 1, so images and tables kept with links dropped gives index 5. The table is
// built once, on first call; C++ initializes static locals once even across threads, and callers
// only read it afterwards.
const platform::Regex& PlainPattern(ChainStep step, StepFlags f)
{
    // LinkZ must stay the last ChainStep, with steps numbered from zero; a step added after LinkZ
    // would index past the table.
    constexpr std::size_t kSteps = static_cast<std::size_t>(ChainStep::LinkZ) + 1;
    static const auto patterns = [] {
        auto all = std::make_unique<std::array<std::array<platform::Regex, 8>, kSteps>>();
        for (std::size_t s = 0; s < kSteps; ++s)
            for (int i = 0; i < 8; ++i) {
                // The brace order (images, links, tables) matches both StepFlags as CleanHtml
                // fills it and the bit weights used at lookup.
                const StepPattern p = PatternOf(static_cast<ChainStep>(s), {bool(i & 4), bool(i & 2), bool(i & 1)});
                (*all)[s][static_cast<std::size_t>(i)] = platform::Regex(p.text, p.options);
            }
        return all;
    }();
    return (*patterns)[static_cast<std::size_t>(step)]
                      [(f.keepImages ? 4u : 0u) + (f.keepLinks ? 2u : 0u) + (f.keepTables ? 1u : 0u)];
}

// A failure reported through `failed` discards every span gathered so far, so a caller gets a
// whole pass or nothing.
std::optional<std::vector<extract::Span>> PlainMatches(const std::string& text, const platform::Regex& re)
{
    bool failed = true;
    std::vector<extract::Span> out;
    for (const platform::RegexMatch& m : platform::RegexFindAll(re, text, &failed))
        out.push_back({m.start(), m.end()});
    if (failed)
        return std::nullopt;
    return out;
}

// A pass that replaced one match or none ends the loop, so counts of 3, 2, 1 mean three passes. A
// text with no match comes back unchanged. A failure in any pass discards all earlier passes'
// progress.
std::optional<std::string> PlainRemovalLoop(std::string text, const platform::Regex& re)
{
    for (;;) {
        bool failed = false;
        std::string next;
        const std::size_t count = platform::RegexReplaceAllTo(re, text, "", next, &failed);
        if (failed)
            return std::nullopt;
        if (count > 0)
            text = std::move(next);
        if (count < 2)
            return text;
    }
}

// Puts each closing block tag or <br> at a line end and each opening block tag at a line start. It
// then collapses repeated whitespace and blank lines, maps a few characters to a newline or a
// plain quote, and trims leading newlines and carriage returns. Finally it pulls list-item and
// cell contents onto their tags' lines. Matching is caseless throughout, through ReplaceNoCase.
std::string NormalizeLineBreaks(std::string t)
{
    using platform::ReplaceNoCase;
    const auto closing =
        Split("</h1>|</h2>|</h3>|</h4>|</h5>|</h6>|</p>|<br>|<br >|<br/>|<br />|</header>|</ul>|</ol>|</li>");
    const auto opening = Split("<h1>|<h2>|<h3>|<h4>|<h5>|<h6>|<p>|<header>|<ul>|<ol>|<li>");
    const auto block = Split(
        "<h1>|<h2>|<h3>|<h4>|<h5>|<h6>|<p>|<header>|<ul>|<ol>|<li>|</h1>|</h2>|</h3>|</h4>|</h5>|"
        "</h6>|</p>|</header>|</ul>|</ol>|</li>|<br>|<br >|<br/>|<br />");
    // Joining the tag to the line before it and then adding one newline after it leaves exactly
    // one newline: `x\n</p>` and `x</p>` both become `x</p>\n`.
    for (const auto& tag : closing) {
        t = ReplaceNoCase(t, "\n" + tag, tag);
        t = ReplaceNoCase(t, tag, tag + "\n");
    }
    // Openings are handled the same way in reverse: `<p>\nx` and `<p>x` both become `\n<p>x`.
    for (const auto& tag : opening) {
        t = ReplaceNoCase(t, tag + "\n", tag);
        t = ReplaceNoCase(t, tag, "\n" + tag);
    }
    // The argument holds no bar, so Split returns the single piece "\t \n"; this loop collapses
    // only a doubled "\t \n\t \n" into one newline.
    for (const auto& f : Split("\t \n"))
        while (Has(t, f + f))
            t = ReplaceNoCase(t, f + f, "\n");
    // Loops while any of the four pairs remains, because one round can create another: "a \n \nb"
    // becomes "a\n\nb" in the first round and "a\nb" in the second. A space before a carriage
    // return becomes a newline here.
    while (Has(t, "\n\n") || Has(t, "\r\n") || Has(t, " \r") || Has(t, " \n")) {
        t = ReplaceNoCase(t, "\n\n", "\n");
        t = ReplaceNoCase(t, "\r\n", "\n");
        t = ReplaceNoCase(t, " \r", "\n");
        t = ReplaceNoCase(t, " \n", "\n");
    }
    t = ReplaceNoCase(t, "\u2028", "\n");
    t = ReplaceNoCase(t, "\xC2\x9D", "\"");
    t = ReplaceNoCase(t, "\u201C", "\"");
    t = ReplaceNoCase(t, "\u201D", "\"");
    for (const auto& tag : block) {
        while (Has(t, "\n\n" + tag))
            t = ReplaceNoCase(t, "\n\n" + tag, "\n" + tag);
        while (Has(t, tag + "\n\n"))
            t = ReplaceNoCase(t, tag + "\n\n", tag + "\n");
    }
    while (!t.empty() && t[0] == '\n')
        t.erase(0, 1);
    while (!t.empty() && t[0] == '\r')
        t.erase(0, 1);
    // Newlines just inside li and td tags are removed, so `<li>\nitem\n</li>` becomes
    // `<li>item</li>`.
    for (const auto& [what, with] : {std::pair<std::string, std::string>{"<li>\n", "<li>"},
                                     {"\n</li>", "</li>"},
                                     {"<td>\n", "<td>"},
                                     {"\n</td>", "</td>"}})
        while (Has(t, what))
            t = ReplaceNoCase(t, what, with);
    return t;
}

// Each pass finds link elements in a snapshot of the text and renames each element's `<from `
// opening and its closing tag. Every exact copy of that element in the live text is then replaced.
// Spans are cut from `before`, whose positions stay valid while `html` changes. An opening tag
// with no space before href, such as `<ahref`, still matches but keeps its name.
std::string RenameLinkTags(std::string html, const std::string& from, const std::string& to)
{
    const platform::Regex re("<" + from + R"( *href(.*?)<\/)" + from + ">", kLinkOptions);
    for (;;) {
        const auto matches = platform::RegexFindAll(re, html);
        const std::string before = html;
        for (const auto& m : matches) {
            const std::string element = before.substr(m.start(), m.end() - m.start());
            std::string renamed = platform::ReplaceNoCase(element, "<" + from + " ", "<" + to + " ");
            renamed = platform::ReplaceNoCase(renamed, "</" + from + ">", "</" + to + ">");
            html = platform::ReplaceAllExact(html, element, renamed);
        }
        // Two or more matches in a pass bring another pass, following the same rule as
        // PlainRemovalLoop.
        if (matches.size() < 2)
            return html;
    }
}

std::string CleanHtml(const std::string& html, bool keepFormatting, bool removeScripts, bool keepImages, bool keepLinks,
                      bool keepTables)
{
    // The reference layout runs on both sides of the chain; the flags are packed in StepFlags
    // order.
    return Chain(html, keepFormatting, removeScripts, {keepImages, keepLinks, keepTables},
                 [](std::string t) { return NormalizeLineBreaks(std::move(t)); });
}

// Script and style elements are removed with the reference loop, using default flags, before the
// library builds the document. A failed search leaves the page as it was.
extract::DocumentText ComposeDocumentPlain(std::string_view pageText, std::string_view blogType,
                                           std::string_view untitled)
{
    std::string page(pageText);
    for (const ChainStep step : {ChainStep::WorkerScripts, ChainStep::WorkerStyles})
        page = PlainRemovalLoop(page, PlainPattern(step)).value_or(page);
    return extract::ComposeScriptlessDocument(std::move(page), blogType, untitled);
}

// Cleans `document` in place, keeping formatting and always removing scripts; tables are never
// kept. Words are counted on a second, unformatted cleaning of that result, minus the spaces in
// the title, and floored at zero: 12 words and a title with two spaces give 10.
std::int64_t CleanDocumentPlain(std::string& document, std::string_view title, bool keepImages, bool keepLinks,
                                bool countWords)
{
    auto clean = [](std::string html, bool keepFormatting, bool keepImages, bool keepLinks) {
        return Chain(std::move(html), keepFormatting, true, {keepImages, keepLinks, false},
                     [](std::string t) { return extract::NormalizeLineBreaks(std::move(t)); });
    };
    document = clean(std::move(document), true, keepImages, keepLinks);
    if (!countWords)
        return 0;
    const std::int64_t words =
        extract::CountWords(clean(document, false, false, false), "w") - std::count(title.begin(), title.end(), ' ');
    return std::max<std::int64_t>(words, 0);
}

// Stops at the first length at or past `size`, so Repeat("ab", 5) gives "ababab". `piece` must not
// be empty when `size` is nonzero, or `s` never grows.
std::string Repeat(std::string_view piece, std::size_t size)
{
    std::string s;
    s.reserve(size + piece.size());
    while (s.size() < size)
        s += piece;
    return s;
}

} // namespace reference
