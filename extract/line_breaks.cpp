#include "extract/line_breaks.h"

#include "extract/find_text.h"
#include "platform/ascii.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace extract {
namespace {

// Tag lists in their stored order; the order decides how line breaks between two listed
// tags come out (see the run rules below).
constexpr std::array<std::string_view, 15> kClosing = {"</h1>",  "</h2>",     "</h3>", "</h4>", "</h5>",
                                                       "</h6>",  "</p>",      "<br>",  "<br >", "<br/>",
                                                       "<br />", "</header>", "</ul>", "</ol>", "</li>"};
constexpr std::array<std::string_view, 11> kOpening = {"<h1>", "<h2>",     "<h3>", "<h4>", "<h5>", "<h6>",
                                                       "<p>",  "<header>", "<ul>", "<ol>", "<li>"};
constexpr std::array<std::string_view, 26> kBlock = {
    "<h1>",      "<h2>",  "<h3>",  "<h4>",  "<h5>",  "<h6>",  "<p>",   "<header>", "<ul>",
    "<ol>",      "<li>",  "</h1>", "</h2>", "</h3>", "</h4>", "</h5>", "</h6>",    "</p>",
    "</header>", "</ul>", "</ol>", "</li>", "<br>",  "<br >", "<br/>", "<br />"};

// `tag` is lower case; the text matches it when its ASCII letters agree regardless of case.
bool MatchesNoCase(std::string_view text, std::size_t at, std::string_view tag)
{
    if (text.size() - at < tag.size())
        return false;
    for (std::size_t k = 0; k < tag.size(); ++k)
        if (platform::LowerAscii(text[at + k]) != tag[k])
            return false;
    return true;
}

std::size_t RunOf(std::string_view text, std::size_t at, char c)
{
    std::size_t j = at;
    while (j < text.size() && text[j] == c)
        ++j;
    return j - at;
}

std::size_t Find(std::string_view text, char c, std::size_t from)
{
    if (from >= text.size())
        return std::string_view::npos;
    const void* p = std::memchr(text.data() + from, c, text.size() - from);
    return p ? static_cast<std::size_t>(static_cast<const char*>(p) - text.data()) : std::string_view::npos;
}

template <std::size_t N>
int TagAt(std::string_view text, std::size_t at, const std::array<std::string_view, N>& list)
{
    if (at + 1 >= text.size() || text[at] != '<')
        return -1;
    const char second = platform::LowerAscii(text[at + 1]);
    for (std::size_t k = 0; k < N; ++k)
        if (list[k][1] == second && MatchesNoCase(text, at, list[k]))
            return static_cast<int>(k);
    return -1;
}

// Around the closing and the opening tags, tag by tag in list order, "LF + tag" or "tag + LF"
// loses its LF and then every tag gets a LF on one side. Listed tags never overlap, so the outcome only depends on each
// run of LF between (or beside) two tags and on the list order of those two tags. `count`
// gives the number of LF that a run of r LF ends with, from the index of the tag in front
// (-1: none) and of the tag behind (-1: none). One pass instead of one pass per tag.
// Room that RelayoutRuns needs in front of the text it rewrites in place: a run of LF grows by
// one at most, and only the run behind (closing list) or in front of (opening list) one of the
// list's tags.
template <std::size_t N>
std::size_t RelayoutRoom(std::string_view text, const std::array<std::string_view, N>& list)
{
    std::size_t tags = 0;
    for (std::size_t at = Find(text, '<', 0); at != std::string_view::npos; at = Find(text, '<', at + 1))
        if (TagAt(text, at, list) >= 0)
            ++tags;
    return tags + 2;
}

template <std::size_t N, typename CountFn>
void RelayoutRuns(std::string& buffer, const std::array<std::string_view, N>& list, CountFn count)
{
    // The text moves behind a gap as wide as it can grow, and the result is written from the
    // front: the writing never reaches what is still to be read.
    const std::size_t size = buffer.size();
    const std::size_t gap = RelayoutRoom(buffer, list);
    buffer.resize(size + gap);
    std::memmove(buffer.data() + gap, buffer.data(), size);
    char* const out = buffer.data();
    const std::string_view text(buffer.data() + gap, size);
    std::size_t written = 0;
    auto put = [&](std::string_view piece) {
        std::memmove(out + written, piece.data(), piece.size());
        written += piece.size();
    };
    int prev = -1;
    std::size_t i = 0;
    // A tag at the very end still gets the break behind it.
    while (i < text.size() || prev >= 0) {
        const std::size_t r = RunOf(text, i, '\n');
        const std::size_t j = i + r;
        const int next = TagAt(text, j, list);
        if (prev >= 0 || next >= 0 || r > 0) {
            const std::size_t lf = count(prev, next, r);
            std::memset(out + written, '\n', lf);
            written += lf;
        }
        if (next >= 0) {
            put(list[static_cast<std::size_t>(next)]);
            i = j + list[static_cast<std::size_t>(next)].size();
            prev = next;
            continue;
        }
        prev = -1;
        if (j >= text.size())
            break;
        // Plain text up to the next possible tag or LF.
        std::size_t stop = j + 1;
        while (stop < text.size() && text[stop] != '<' && text[stop] != '\n')
            ++stop;
        put(text.substr(j, stop - j));
        i = stop;
    }
    buffer.resize(written);
}

std::size_t Dec(std::size_t r)
{
    return r > 0 ? r - 1 : 0;
}

// Closing tags: "LF tag" -> "tag", then "tag" -> "tag LF", for each tag in list order.
std::size_t ClosingRunCount(int x, int y, std::size_t r)
{
    if (x >= 0 && y >= 0)
        return x < y ? r : Dec(r) + 1;
    if (x >= 0)
        return r + 1;
    if (y >= 0)
        return Dec(r);
    return r;
}

// Opening tags: "tag LF" -> "tag", then "tag" -> "LF tag", for each tag in list order.
std::size_t OpeningRunCount(int x, int y, std::size_t r)
{
    if (x >= 0 && y >= 0)
        return x > y ? r : Dec(r) + 1;
    if (x >= 0)
        return Dec(r);
    if (y >= 0)
        return r + 1;
    return r;
}

// Every exact occurrence, left to right, replaced by a text no longer than it, in place.
void ReplaceShorter(std::string& text, std::string_view what, std::string_view with)
{
    std::size_t out = 0, from = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, from)) {
        std::memmove(text.data() + out, text.data() + from, at - from);
        out += at - from;
        std::memcpy(text.data() + out, with.data(), with.size());
        out += with.size();
        from = at + what.size();
    }
    std::memmove(text.data() + out, text.data() + from, text.size() - from);
    text.resize(out + text.size() - from);
}

// The four line-end rewrites (LF LF, CR LF, space CR, space LF, each to LF) reach the same
// end whatever order they are applied in (every overlap of two of them rewrites to one LF),
// so a single left-to-right pass with a stack gives the result of the repeated whole-text
// passes.
void CollapseBreaks(std::string& text)
{
    std::size_t out = 0; // text[0, out) is the result so far; it never overtakes the reading
    for (std::size_t i = 0; i < text.size(); ++i) {
        char cur = text[i];
        while (out > 0) {
            const char before = text[out - 1];
            const bool rewrite =
                (cur == '\n' && (before == '\n' || before == '\r' || before == ' ')) || (cur == '\r' && before == ' ');
            if (!rewrite)
                break;
            --out;
            cur = '\n';
        }
        text[out++] = cur;
    }
    text.resize(out);
}

// The four special characters; their replacements cannot form one another, so
// one pass does all four replaces.
void MapSpecialCharacters(std::string& text)
{
    std::size_t out = 0; // replacements are shorter: written behind the reading
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char with = '"';
        if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80) {
            const auto c3 = static_cast<unsigned char>(text[i + 2]);
            if (c3 == 0xA8) { // U+2028
                length = 3;
                with = '\n';
            } else if (c3 == 0x9C || c3 == 0x9D) { // U+201C, U+201D
                length = 3;
            }
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x9D) {
            length = 2; // U+009D
        }
        if (length == 0) {
            text[out++] = text[i];
            continue;
        }
        text[out++] = with;
        i += length - 1;
    }
    text.resize(out);
}

// "While <gate> occurs (exact), replace (ignoring case) tag plus LF on one side": every
// pass takes one LF from each run on that side of each tag (and writes the tag in lower
// case), until no run longer than `keep` is left. Done here in one pass.
void CollapseRunBeside(std::string& text, std::string_view tag, bool after, std::size_t keep)
{
    std::string gate(tag);
    if (after)
        gate.append(keep + 1, '\n');
    else
        gate.insert(0, keep + 1, '\n');
    if (FindText(text, gate) == std::string_view::npos)
        return;
    // Only line breaks go, so the result is written over the text behind the reading.
    std::size_t out = 0;
    auto put = [&](std::size_t from, std::size_t length) {
        std::memmove(text.data() + out, text.data() + from, length);
        out += length;
    };
    auto putBreaks = [&](std::size_t n) {
        std::memset(text.data() + out, '\n', n);
        out += n;
    };
    auto putTag = [&] {
        std::memcpy(text.data() + out, tag.data(), tag.size());
        out += tag.size();
    };
    const std::string_view view = text;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t lt = Find(view, '<', i);
        if (lt == std::string_view::npos) {
            put(i, text.size() - i);
            break;
        }
        if (!MatchesNoCase(view, lt, tag)) {
            put(i, lt + 1 - i);
            i = lt + 1;
            continue;
        }
        const std::size_t end = lt + tag.size();
        if (after) {
            put(i, lt - i);
            const std::size_t r = RunOf(view, end, '\n');
            if (r > keep) {
                putTag();
                putBreaks(keep);
            } else {
                put(lt, tag.size() + r);
            }
            i = end + r;
        } else {
            std::size_t r = 0;
            while (lt - r > i && text[lt - r - 1] == '\n')
                ++r;
            put(i, lt - r - i);
            if (r > keep) {
                putBreaks(keep);
                putTag();
            } else {
                put(lt - r, r + tag.size());
            }
            i = end;
        }
    }
    text.resize(out);
}

} // namespace

namespace {

// Everything after the closing tags' layout, in place.
void FinishLayout(std::string& text)
{
    RelayoutRuns(text, kOpening, OpeningRunCount);

    constexpr std::string_view kDoubledRun = "\t \n\t \n";
    while (text.find(kDoubledRun) != std::string::npos)
        ReplaceShorter(text, kDoubledRun, "\n");

    CollapseBreaks(text);
    MapSpecialCharacters(text);

    // After the line-end rewrites a blank line can only come from U+2028.
    if (text.find("\n\n") != std::string::npos) {
        for (const std::string_view tag : kBlock) {
            CollapseRunBeside(text, tag, false, 1);
            CollapseRunBeside(text, tag, true, 1);
        }
    }

    const std::size_t lf = RunOf(text, 0, '\n');
    const std::size_t cr = RunOf(text, lf, '\r');
    text.erase(0, lf + cr);

    CollapseRunBeside(text, "<li>", true, 0);
    CollapseRunBeside(text, "</li>", false, 0);
    CollapseRunBeside(text, "<td>", true, 0);
    CollapseRunBeside(text, "</td>", false, 0);
}

void Normalize(std::string& text)
{
    if (text.empty())
        return;
    // Both layouts rewrite in place; their room is made once.
    const std::size_t room = LineBreakRoom(text);
    if (text.capacity() < text.size() + room)
        text.reserve(text.size() + room);
    RelayoutRuns(text, kClosing, ClosingRunCount);
    FinishLayout(text);
}

} // namespace

std::string NormalizeLineBreaks(std::string&& input)
{
    std::string text = std::move(input);
    Normalize(text);
    return text;
}

std::size_t LineBreakRoom(std::string_view text)
{
    return RelayoutRoom(text, kClosing) + RelayoutRoom(text, kOpening);
}

std::string NormalizeLineBreaks(std::string_view input)
{
    std::string text;
    text.reserve(input.size() + LineBreakRoom(input));
    text.assign(input);
    Normalize(text);
    return text;
}

} // namespace extract
