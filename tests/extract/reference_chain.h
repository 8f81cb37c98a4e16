/*
 * Gives the extraction tests slow reference versions of the cleaning chain to check against.
 * RandomMarkup and Repeat build the inputs: random joins of pieces, or one piece repeated to a
 * size. PlainRemovalLoop and RenameLinkTags run whole-text passes until a pass finds fewer than
 * two matches. CleanHtml runs NormalizeLineBreaks, then a fixed order of removals, then
 * NormalizeLineBreaks again. No function keeps state between calls.
 */
#pragma once
// Literal implementations of the loops that the extraction chain computes in one pass:
// every "while ... occurs, replace ..." is done as written, one whole-text pass at a time,
// and every regular expression is searched plainly (every start position, no plan, no
// budget). Slow, used only to compare against on random inputs.
#include "extract/regex_replace.h"
#include "platform/regex.h"
#include "platform/utf8.h"

#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace reference {

// Up to `most` pieces picked at random and joined: inputs for comparing against the literal forms.
class RandomMarkup {
public:
    // The piece index is drawn from 0 to size-1 and the count from 0 to `most`, so an empty string
    // is a possible result; one seed always gives the same sequence of texts.
    RandomMarkup(std::span<const char* const> pieces, int most, unsigned seed)
        : pieces_(pieces), pick_(0, pieces.size() - 1), length_(0, most), rng_(seed) {}
    std::string Next()
    {
        std::string text;
        for (int n = length_(rng_); n > 0; --n)
            text += pieces_[pick_(rng_)];
        return text;
    }

private:
    std::span<const char* const> pieces_;
    std::uniform_int_distribution<std::size_t> pick_;
    std::uniform_int_distribution<int> length_;
    std::mt19937 rng_;
};

// `piece` repeated up to at least `size` bytes.
inline std::string Repeat(std::string_view piece, std::size_t size)
{
    std::string s;
    // The last append can pass `size` by up to piece.size()-1 bytes, e.g. Repeat("<i>", 8) gives
    // nine bytes.
    s.reserve(size + piece.size());
    while (s.size() < size)
        s += piece;
    return s;
}

// The replace loop of a removal with PCRE2's plain search, or nothing when PCRE2 gave up on an
// attempt (its own limits, on the backtracking of the tag pattern).
inline std::optional<std::string> PlainRemovalLoop(std::string text, const platform::Regex& re)
{
    // Each pass replaces every match of the previous result; a pass with one match is applied and
    // then ends the loop, one with none returns the text unchanged, and any failed pass discards
    // all earlier passes.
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

// Empty pieces are kept: "a||b" gives three pieces and "" gives one empty piece.
inline std::vector<std::string> Split(std::string_view list)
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

inline bool Has(const std::string& t, const std::string& what) { return t.find(what) != std::string::npos; }

inline std::string NormalizeLineBreaks(std::string t)
{
    using platform::ReplaceNoCase;
    const auto closing = Split("</h1>|</h2>|</h3>|</h4>|</h5>|</h6>|</p>|<br>|<br >|<br/>|<br />|</header>|</ul>|</ol>|</li>");
    const auto opening = Split("<h1>|<h2>|<h3>|<h4>|<h5>|<h6>|<p>|<header>|<ul>|<ol>|<li>");
    const auto block = Split("<h1>|<h2>|<h3>|<h4>|<h5>|<h6>|<p>|<header>|<ul>|<ol>|<li>|</h1>|</h2>|</h3>|</h4>|</h5>|"
                             "</h6>|</p>|</header>|</ul>|</ol>|</li>|<br>|<br >|<br/>|<br />");
    // A closing tag loses a newline before it and gains one after it, and an opening tag gets one
    // before it, so "<p>a</p>" becomes "\n<p>a</p>\n".
    for (const auto& tag : closing) {
        t = ReplaceNoCase(t, "\n" + tag, tag);
        t = ReplaceNoCase(t, tag, tag + "\n");
    }
    for (const auto& tag : opening) {
        t = ReplaceNoCase(t, tag + "\n", tag);
        t = ReplaceNoCase(t, tag, "\n" + tag);
    }
    // The list holds one entry, the run tab-space-newline, and each doubled run collapses to a
    // single newline.
    for (const auto& f : Split("\t \n"))
        while (Has(t, f + f))
            t = ReplaceNoCase(t, f + f, "\n");
    // The four replacements repeat together because one can create another: "a \r\n\nb" becomes "a
    // \r\nb", then "a \nb", then "a\nb".
    while (Has(t, "\n\n") || Has(t, "\r\n") || Has(t, " \r") || Has(t, " \n")) {
        t = ReplaceNoCase(t, "\n\n", "\n");
        t = ReplaceNoCase(t, "\r\n", "\n");
        t = ReplaceNoCase(t, " \r", "\n");
        t = ReplaceNoCase(t, " \n", "\n");
    }
    // The line separator becomes a newline, and the curly quotes and the byte pair C2 9D become a
    // straight double quote.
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
    // Newlines go first and carriage returns second, so "\n\r\nx" ends as "\nx".
    while (!t.empty() && t[0] == '\n')
        t.erase(0, 1);
    while (!t.empty() && t[0] == '\r')
        t.erase(0, 1);
    for (const auto& [what, with] : {std::pair<std::string, std::string>{"<li>\n", "<li>"},
                                     {"\n</li>", "</li>"}, {"<td>\n", "<td>"}, {"\n</td>", "</td>"}})
        while (Has(t, what))
            t = ReplaceNoCase(t, what, with);
    return t;
}

// Every exact occurrence of each match text replaced in turn, as the renaming rule says.
inline std::string RenameLinkTags(std::string html, const std::string& from, const std::string& to)
{
    // Caseless and dot-all, so an element may span lines; the lazy body stops at the first closing
    // tag of that name.
    const platform::Regex re("<" + from + R"( *href(.*?)<\/)" + from + ">", platform::RegexCaseless |
                             platform::RegexMultiline | platform::RegexDotAll);
    for (;;) {
        const auto matches = platform::RegexFindAll(re, html);
        // Match offsets refer to the snapshot, and ReplaceAllExact renames every identical copy,
        // so a duplicate element's later match finds nothing left to replace.
        const std::string before = html;
        for (const auto& m : matches) {
            const std::string element = before.substr(m.start(), m.end() - m.start());
            std::string renamed = platform::ReplaceNoCase(element, "<" + from + " ", "<" + to + " ");
            renamed = platform::ReplaceNoCase(renamed, "</" + from + ">", "</" + to + ">");
            html = platform::ReplaceAllExact(html, element, renamed);
        }
        if (matches.size() < 2)
            return html;
    }
}

// The cleaning chain with the literal loops above.
inline std::string CleanHtml(const std::string& html, bool keepFormatting, bool removeScripts, bool keepImages,
                             bool keepLinks, bool keepTables)
{
    const std::uint32_t o = platform::RegexDotAll | platform::RegexExtended | platform::RegexNewlineAnyCrlf;
    auto remove = [&](std::string& t, const std::string& pattern) {
        t = extract::ReplaceRegex(t, pattern, "", o);
    };
    std::string t = NormalizeLineBreaks(html);
    remove(t, R"(\s+class=[^>]*|\s+align=[^ >]*|\s+width=[^ >]*|\s+valign=[^ >]*|\s+style='+[^']*'|</?span+\s+[^>]*>|</span>|&nbsp;|<p></p>|\s+border=[^ >]*|\s+cellpadding=[^ >]*|\s+cellspacing=[^ >]*)");
    if (removeScripts)
        remove(t, R"((\<script)\s*[^\>]*\>([^\<]*\<\/script>))");
    remove(t, R"(<!DOCTYPE[^>]*>)");
    remove(t, R"(\<head.+\/head\>)");
    remove(t, std::string(R"(<(|\/)(script|object|applet|embbed|frameset|iframe|form|textarea|input|button|ins|time)") +
                  (keepImages ? "" : "|img") + (keepLinks ? "" : "|a") + R"()(\s+.*?)?\/?>)");
    for (const char* p : {R"( style="[^""] * ")", R"( style='[^""]*')", R"( class="[^""] * ")", R"( \s+class=[^ >]*)",
                          R"( id="[^""] * ")", R"( url="[^""] * ")"})
        remove(t, p);
    if (keepLinks)
        t = platform::ReplaceAllExact(t, R"( href="http)", R"( hraf="http)");
    remove(t, R"( href="[^""] * ")");
    if (keepLinks)
        t = platform::ReplaceAllExact(t, R"( hraf="http)", R"( href="http)");
    remove(t, R"( target="[^""] * ")");
    remove(t, R"( rel="[^""] * ")");
    remove(t, R"(<[^/>]+>[ \n\r\t]*</[^>]+>)");
    remove(t, R"(<!--[^>]*-->)");
    // One pass over "  >" leaves " >", so it repeats until no blank precedes a '>'.
    while (Has(t, " >"))
        t = platform::ReplaceAllExact(t, " >", ">");
    remove(t, R"((?iU)<(script|style)>.*</\1>)");
    if (!keepFormatting) {
        // Quoted attribute values may contain '>', so a tag like <a title="x>y"> is removed whole.
        remove(t, R"(<(?:[^>=]|='[^']*'|="[^"]*"|=[^'"][^\s>]*)*>)");
    } else {
        // Only anchors with an href become "z" and survive the tag filter; the filter's lookaheads
        // test prefixes only, so "<body>" stays because it starts with "b" while "<div>" goes.
        if (keepLinks)
            t = RenameLinkTags(t, "a", "z");
        remove(t, std::string(R"(<\/?(?!h1)(?!h2)(?!h3)(?!h4)(?!h5)(?!h6)(?!h7)(?!h8)(?!p)(?!ul)(?!ol)(?!li)(?!b)(?!strong)(?!em)(?!i)(?!blockquote))") +
                      (keepImages ? "(?!img)" : "") + (keepLinks ? "(?!z)" : "") +
                      (keepTables ? "(?!table)(?!tbody)(?!tr)(?!td)(?!th)" : "") + R"(\w*\b[^>]*>)");
        if (keepLinks)
            t = RenameLinkTags(t, "z", "a");
    }
    // The second pass tidies the blank lines that the removals leave behind.
    return NormalizeLineBreaks(t);
}

} // namespace reference
