#include "extract/regex_replace.h"

#include "platform/utf8.h"

#include <thread>
#include <unordered_map>
#include <vector>

namespace extract {
namespace {

using platform::Regex;
using platform::RegexMatch;

// The renamed copy of one matched element: "<from " and "</from>" in any case become
// "<to " and "</to>".
std::string RenamedElement(std::string_view element, std::string_view from, std::string_view to)
{
    std::string open = "<" + std::string(from) + " ";
    std::string close = "</" + std::string(from) + ">";
    std::string renamed = platform::ReplaceNoCase(element, open, "<" + std::string(to) + " ");
    return platform::ReplaceNoCase(renamed, close, "</" + std::string(to) + ">");
}

// One renaming pass. The rule is: for each match in turn, replace every exact occurrence of
// its text in the html by the renamed text, which takes one whole-html search per match.
// When no match holds "</to>", an occurrence of a match text can only be a match or the tail
// of one (a link nested in a link: the text from an inner "<from" to the shared closing tag),
// and renaming a tail or a whole match removes every other occurrence inside that match. So
// each match is renamed once, from the start of the earliest-listed match text that is one of
// its tails: one pass over the html gives the rule's result. Otherwise the rule is followed
// literally.
std::string RenamePass(const std::string& html, const std::vector<RegexMatch>& matches, std::string_view from,
                       std::string_view to)
{
    const std::string_view h = html;
    auto text = [&](const RegexMatch& m) { return h.substr(m.start(), m.end() - m.start()); };
    const std::string closeTo = "</" + std::string(to) + ">";
    const std::string openFrom = "<" + std::string(from);
    bool tailsOnly = !platform::EqualsNoCase(from, to);
    for (const RegexMatch& m : matches)
        tailsOnly = tailsOnly && text(m).find(closeTo) == std::string_view::npos;

    if (!tailsOnly) {
        std::string current = html;
        for (const RegexMatch& m : matches) {
            const std::string element(text(m));
            current = platform::ReplaceAllExact(current, element, RenamedElement(element, from, to));
        }
        return current;
    }

    std::unordered_map<std::string_view, std::size_t> firstListed;
    for (std::size_t i = 0; i < matches.size(); ++i)
        firstListed.emplace(text(matches[i]), i);
    std::string out;
    out.reserve(html.size() + matches.size() * 4);
    std::size_t copied = 0;
    for (const RegexMatch& m : matches) {
        const std::string_view element = text(m);
        std::size_t best = firstListed.at(element);
        std::size_t bestStart = m.start();
        for (std::size_t at = platform::FindNoCase(element, openFrom, 1); at != std::string_view::npos;
             at = platform::FindNoCase(element, openFrom, at + 1)) {
            const auto hit = firstListed.find(element.substr(at));
            if (hit != firstListed.end() && hit->second < best) {
                best = hit->second;
                bestStart = m.start() + at;
            }
        }
        out.append(html, copied, bestStart - copied);
        out += RenamedElement(h.substr(bestStart, m.end() - bestStart), from, to);
        copied = m.end();
    }
    out.append(html, copied);
    return out;
}

} // namespace

std::string ReplaceRegex(std::string_view text, const Regex& pattern, std::string_view replacement)
{
    if (!pattern.Valid())
        return std::string(text);
    // The first pass reads the caller's text; a failed search returns a copy of it.
    std::string current;
    std::string_view subject = text;
    for (;;) {
        std::size_t count = 0;
        bool failed = false;
        std::string next = platform::RegexReplaceAll(pattern, subject, replacement, &count, &failed);
        if (failed)
            return std::string(text);
        current = std::move(next);
        subject = current;
        // One match ends the loop like none: a match uncovered by a single removal stays.
        if (count < 2)
            return current;
        std::this_thread::yield();
    }
}

std::string ReplaceRegex(std::string_view text, std::string_view pattern, std::string_view replacement,
                         std::uint32_t options)
{
    const Regex re(pattern, options);
    return ReplaceRegex(text, re, replacement);
}

std::string RenameLinkTags(std::string_view html, std::string_view from, std::string_view to)
{
    const Regex* re = nullptr;
    // The program renames "a" to "z" and back; those two patterns are compiled once.
    constexpr std::uint32_t kOptions = platform::RegexCaseless | platform::RegexMultiline | platform::RegexDotAll;
    static const Regex aPattern(R"(<a *href(.*?)<\/a>)", kOptions);
    static const Regex zPattern(R"(<z *href(.*?)<\/z>)", kOptions);
    Regex other;
    if (from == "a") {
        re = &aPattern;
    } else if (from == "z") {
        re = &zPattern;
    } else {
        other = Regex("<" + std::string(from) + R"( *href(.*?)<\/)" + std::string(from) + ">", kOptions);
        re = &other;
    }
    std::string current(html);
    if (!re->Valid())
        return current;
    for (;;) {
        bool failed = false;
        const std::vector<RegexMatch> matches = platform::RegexFindAll(*re, current, &failed);
        if (failed)
            return std::string(html);
        if (!matches.empty())
            current = RenamePass(current, matches, from, to);
        if (matches.size() < 2)
            return current;
        std::this_thread::yield();
    }
}

} // namespace extract
