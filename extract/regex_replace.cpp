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
                       std::string_view to, std::size_t& read)
{
    const std::string_view h = html;
    auto text = [&](const RegexMatch& m) { return h.substr(m.start(), m.end() - m.start()); };
    const std::string closeTo = "</" + std::string(to) + ">";
    const std::string openFrom = "<" + std::string(from);
    bool tailsOnly = !platform::EqualsNoCase(from, to);
    for (const RegexMatch& m : matches)
        tailsOnly = tailsOnly && text(m).find(closeTo) == std::string_view::npos;

    if (!tailsOnly) {
        read += matches.size() * html.size();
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

std::string ReplaceRegex(std::string&& text, const Regex& pattern, std::string_view replacement)
{
    if (!pattern.Valid())
        return std::move(text);
    const std::size_t budget = kReplacePassBudget * text.size() + (std::size_t{1} << 20);
    std::size_t read = 0;
    // `text` stays as given, for a failed step; `current` holds the text once a pass changed it.
    std::string current;
    bool changed = false;
    for (;;) {
        const std::string_view subject = changed ? std::string_view(current) : std::string_view(text);
        read += subject.size();
        if (read > budget && !pattern.Plain())
            return std::move(text);
        bool failed = false;
        std::string next;
        const std::size_t count = platform::RegexReplaceAllTo(pattern, subject, replacement, next, &failed);
        if (failed)
            return std::move(text);
        if (count > 0) {
            current = std::move(next);
            changed = true;
        }
        // One match ends the loop like none: a match uncovered by a single removal stays.
        if (count < 2)
            return changed ? std::move(current) : std::move(text);
        std::this_thread::yield();
    }
}

std::string ReplaceRegex(std::string_view text, const Regex& pattern, std::string_view replacement)
{
    return ReplaceRegex(std::string(text), pattern, replacement);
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
    // The same budget as the passes of ReplaceRegex; renaming by the literal rule reads the
    // whole html once per match.
    const std::size_t budget = kReplacePassBudget * html.size() + (std::size_t{1} << 20);
    std::size_t read = 0;
    for (;;) {
        read += current.size();
        if (read > budget)
            return std::string(html);
        bool failed = false;
        const std::vector<RegexMatch> matches = platform::RegexFindAll(*re, current, &failed);
        if (failed)
            return std::string(html);
        if (!matches.empty())
            current = RenamePass(current, matches, from, to, read);
        if (read > budget)
            return std::string(html);
        if (matches.size() < 2)
            return current;
        std::this_thread::yield();
    }
}

} // namespace extract
