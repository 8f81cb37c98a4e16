/*
 * Cuts text between two markers and counts words, line feeds and UTF-8 characters in one pass.
 * ExtractBetween copies the view that TextBetween returns.
 */
#include "extract/text_helpers.h"

#include "extract/find_text.h"
#include "platform/utf8.h"

namespace extract {

std::string ExtractBetween(std::string_view text, std::string_view start, std::string_view end, bool ignoreCase)
{
    return std::string(TextBetween(text, start, end, ignoreCase));
}

std::string_view TextBetween(std::string_view text, std::string_view start, std::string_view end, bool ignoreCase)
{
    // An empty text or an empty marker gives "" at once.
    if (text.empty() || start.empty() || end.empty())
        return {};
    auto find = [&](std::string_view what, std::size_t from) {
        return ignoreCase ? platform::FindNoCase(text, what, from) : FindText(text, what, from);
    };
    const std::size_t s = find(start, 0);
    if (s == std::string_view::npos)
        return {};
    // The end marker is searched from where the start marker begins. For "[x]" with "[" and "]", s
    // is 0 and e is 2, which gives "x"; an e at or before the end of the start marker gives "".
    const std::size_t e = find(end, s);
    if (e == std::string_view::npos || e <= s + start.size())
        return {};
    // Both markers are whole UTF-8 sequences, so byte offsets stay on character boundaries.
    return text.substr(s + start.size(), e - s - start.size());
}

void CountTextStats(std::string_view text, TextStats& stats)
{
    std::int32_t words = 0, lines = 0, characters = 0;
    bool inWord = false;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // Only bytes that are not UTF-8 continuation bytes (10xxxxxx) are counted, so the two
        // bytes of "é" count as one character.
        if ((c & 0xC0) != 0x80)
            ++characters;
        if (c == ' ' || c == '\r' || c == '\n') {
            // A word is counted only when a separator follows it: "a b" gives one word.
            if (inWord)
                ++words;
            inWord = false;
            if (c == '\n')
                ++lines;
        } else {
            inWord = true;
        }
    }
    stats.words = words;
    stats.lines = lines;
    stats.characters = characters;
}

std::int32_t CountWords(std::string_view text, std::string_view mode)
{
    TextStats stats;
    CountTextStats(text, stats);
    // Any mode other than "w" gives characters.
    return mode == "w" ? stats.words : stats.characters;
}

} // namespace extract
