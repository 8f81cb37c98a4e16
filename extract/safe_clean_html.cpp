/*
 * Cleans markup in one forward walk with no pattern search: text between tags is copied as it is,
 * and each "<" is sorted by the lowercased name behind it. Comments, and script and style
 * elements, are skipped up to their end (ElementEnd). Other tags are dropped unless keepFormatting
 * is on and IsKeptTag accepts the name. A kept tag is written again bare, with at most one rebuilt
 * attribute from QuotedAttribute. The position `i` only moves forward, and the result goes through
 * NormalizeLineBreaks.
 */
#include "extract/safe_clean_html.h"

#include "extract/line_breaks.h"
#include "platform/ascii.h"
#include "platform/utf8.h"

namespace extract {
namespace {

// `name` arrives already lowercased, so exact comparison is enough. The formatting names are kept
// whatever the flags say; images, links and the five table tags each depend on their flag.
bool IsKeptTag(std::string_view name, bool keepImages, bool keepLinks, bool keepTables)
{
    static constexpr std::string_view kFormatting[] = {"h1", "h2", "h3", "h4",     "h5", "h6", "p",          "ul",
                                                       "ol", "li", "b",  "strong", "em", "i",  "blockquote", "br"};
    for (const std::string_view n : kFormatting)
        if (name == n)
            return true;
    if (keepImages && name == "img")
        return true;
    if (keepLinks && name == "a")
        return true;
    return keepTables && (name == "table" || name == "tbody" || name == "tr" || name == "td" || name == "th");
}

// ` name="value"` of a tag when its value is double-quoted, begins with `prefix` and holds no
// "<", or "".
std::string QuotedAttribute(std::string_view tag, std::string_view name, std::string_view prefix = {})
{
    // The leading space means the attribute must follow a space. So `<img class=x src="p.png">`
    // gives ` src="p.png"`, while `src='p.png'` or `src=p.png` gives "".
    const std::string lead = " " + std::string(name) + "=\"";
    const std::size_t at = platform::FindNoCase(tag, lead);
    if (at == std::string_view::npos)
        return {};
    // This searches only within the tag, which ends at its first ">", so a value never runs past
    // that ">".
    const std::size_t close = tag.find('"', at + lead.size());
    if (close == std::string_view::npos)
        return {};
    const std::string_view value = tag.substr(at + lead.size(), close - at - lead.size());
    if (!value.starts_with(prefix) || value.find('<') != std::string_view::npos)
        return {};
    return " " + std::string(name) + "=\"" + std::string(value) + "\"";
}

// Where the element `name` (a script or style) ends: behind the ">" of its first closing tag
// ("</" and the name in any case, not followed by a letter or digit), or the text's end.
std::size_t ElementEnd(std::string_view text, std::string_view name, std::size_t from)
{
    const std::string close = "</" + std::string(name);
    for (std::size_t at = platform::FindNoCase(text, close, from); at != std::string_view::npos;
         at = platform::FindNoCase(text, close, at + 1)) {
        const std::size_t after = at + close.size();
        // "</scripts" does not close a script. The search goes on from the next byte.
        if (after < text.size() && (platform::IsAsciiLetter(text[after]) || platform::IsAsciiDigit(text[after])))
            continue;
        const std::size_t gt = text.find('>', after);
        // A closing name with no ">" after it takes the rest of the text.
        return gt == std::string_view::npos ? text.size() : gt + 1;
    }
    return text.size();
}

} // namespace

std::string SafeCleanHtml(std::string text, bool keepFormatting, bool keepImages, bool keepLinks, bool keepTables)
{
    constexpr std::size_t npos = std::string::npos;
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t lt = text.find('<', i);
        if (lt == npos) {
            out.append(text, i);
            break;
        }
        out.append(text, i, lt - i);
        i = lt + 1;
        if (text.compare(lt, 4, "<!--") == 0) {
            const std::size_t end = text.find("-->", lt + 4);
            // An unclosed comment drops everything after it.
            i = end == npos ? text.size() : end + 3;
            continue;
        }
        const bool closing = lt + 1 < text.size() && text[lt + 1] == '/';
        const std::size_t nameStart = lt + 1 + (closing ? 1 : 0);
        // "</>" counts as markup with an empty name. It is never kept, so it is simply removed.
        const bool markup =
            nameStart < text.size() && (platform::IsAsciiLetter(text[nameStart]) || text[nameStart] == '!' ||
                                        text[nameStart] == '?' || (closing && text[nameStart] == '>'));
        if (!markup) {
            // A "<" that opens no tag is text, written so that it cannot open one with what
            // follows once the next tag or element is gone.
            out += "&lt;";
            continue;
        }
        std::size_t nameEnd = nameStart;
        while (nameEnd < text.size() &&
               (platform::IsAsciiLetter(text[nameEnd]) || platform::IsAsciiDigit(text[nameEnd])))
            ++nameEnd;
        const std::string name = platform::AsciiLower(std::string_view(text).substr(nameStart, nameEnd - nameStart));
        const std::size_t gt = text.find('>', nameEnd);
        const std::size_t tagEnd = gt == npos ? text.size() : gt + 1;
        // Only opening tags skip content. A stray "</script>" is dropped like any other tag that
        // is not kept.
        if (!closing && (name == "script" || name == "style")) {
            i = ElementEnd(text, name, tagEnd);
            continue;
        }
        i = tagEnd;
        // A tag that is not kept goes with all its attributes, and nothing is written in its
        // place.
        if (!keepFormatting || !IsKeptTag(name, keepImages, keepLinks, keepTables))
            continue;
        const std::string_view tag = std::string_view(text).substr(lt, tagEnd - lt);
        out += closing ? "</" : "<";
        out += name;
        if (!closing && name == "img")
            out += QuotedAttribute(tag, "src");
        if (!closing && name == "a")
            out += QuotedAttribute(tag, "href", "http"); // only absolute links keep their target
        out += '>';
    }
    // The input's buffer is released before normalizing, so it is not held alongside the output
    // and its normalized copy.
    text = std::string();
    return NormalizeLineBreaks(std::move(out));
}

} // namespace extract
