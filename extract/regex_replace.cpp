#include "extract/regex_replace.h"

#include "extract/chain_patterns.h"
#include "platform/utf8.h"

#include <memory>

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

// Is there a link start ("<from", spaces, "href", letter case ignored) inside the element,
// behind its own start?
bool HoldsLinkStart(std::string_view element, std::string_view from)
{
    const std::string open = "<" + std::string(from);
    for (std::size_t at = platform::FindNoCase(element, open, 1); at != std::string_view::npos;
         at = platform::FindNoCase(element, open, at + 1)) {
        std::size_t h = at + open.size();
        while (h < element.size() && element[h] == ' ')
            ++h;
        if (platform::EqualsNoCase(element.substr(h, 4), "href"))
            return true;
    }
    return false;
}

// One renaming pass. The rule is: for each match in turn, replace every exact occurrence of
// its text in the html by the renamed text, which takes one whole-html search per match.
// When no match holds "</to>", an occurrence of a match
// text can only be a match or the tail of one (a link nested in a link: the text from an inner
// "<from" to the shared closing tag), and renaming a tail or a whole match removes every other
// occurrence inside that match. So each match is renamed once, from the start of the
// earliest-listed match text that is one of its tails: one pass over the html gives the
// rule's result. The same holds when the matches hold those tags but no match holds another
// link start and each begins "<from " (renamed with it): the occurrences are then exactly the
// matches, each renamed from its own start. Otherwise the rule is followed literally, each
// whole-html search counted in `read`.
void RenamePass(std::string& html, const std::vector<Span>& matches, std::string_view from, std::string_view to,
                std::uint64_t& read)
{
    const std::string_view h = html;
    auto text = [&](const Span& m) { return h.substr(m.start, m.end - m.start); };
    const std::string closeTo = "</" + std::string(to) + ">";
    const std::string openFrom = "<" + std::string(from);
    const bool sameName = platform::EqualsNoCase(from, to);
    bool tailsOnly = !sameName, eachAlone = !sameName;
    for (const Span& m : matches) {
        const std::string_view element = text(m);
        tailsOnly = tailsOnly && element.find(closeTo) == std::string_view::npos;
        eachAlone = eachAlone && element.size() > openFrom.size() && element[openFrom.size()] == ' ' &&
                    !HoldsLinkStart(element, from);
        read += element.size();
    }

    if (!tailsOnly && !eachAlone) {
        read += matches.size() * html.size();
        std::string current = html;
        for (const Span& m : matches) {
            const std::string element(text(m));
            current = platform::ReplaceAllExact(current, element, RenamedElement(element, from, to));
        }
        html = std::move(current);
        return;
    }

    std::unordered_map<std::string_view, std::size_t> firstListed;
    if (tailsOnly)
        for (std::size_t i = 0; i < matches.size(); ++i)
            firstListed.emplace(text(matches[i]), i);
    std::vector<Span> renamed; // the part of each match that is renamed
    renamed.reserve(matches.size());
    for (const Span& m : matches) {
        const std::string_view element = text(m);
        std::size_t bestStart = m.start;
        if (tailsOnly) {
            std::size_t best = firstListed.at(element);
            for (std::size_t at = platform::FindNoCase(element, openFrom, 1); at != std::string_view::npos;
                 at = platform::FindNoCase(element, openFrom, at + 1)) {
                const auto hit = firstListed.find(element.substr(at));
                if (hit != firstListed.end() && hit->second < best) {
                    best = hit->second;
                    bestStart = m.start + at;
                }
            }
        }
        renamed.push_back({bestStart, m.end});
    }
    firstListed = {};
    if (from.size() == to.size()) {
        // Names of one length: renamed in place.
        for (const Span& r : renamed) {
            const std::string element = RenamedElement(h.substr(r.start, r.end - r.start), from, to);
            html.replace(r.start, element.size(), element);
        }
        return;
    }
    std::string out;
    out.reserve(html.size());
    std::size_t copied = 0;
    for (const Span& r : renamed) {
        out.append(html, copied, r.start - copied);
        out += RenamedElement(h.substr(r.start, r.end - r.start), from, to);
        copied = r.end;
    }
    out.append(html, copied);
    html = std::move(out);
}

// The links of `html`, found by the search of their fixed pattern for "a" and "z".
bool FindLinks(std::string& html, std::string_view from, bool plainSearch, std::vector<Span>& out,
               std::uint64_t& read)
{
    out.clear();
    if (!plainSearch && (from == "a" || from == "z")) {
        const std::unique_ptr<StepFinder> finder = MakeFinder(from == "a" ? ChainStep::LinkA : ChainStep::LinkZ);
        LiveText live(html);
        finder->Prepare(live);
        Span m;
        for (std::size_t at = 0; finder->Find(live, at, live.End(), m); at = m.end)
            out.push_back(m);
        read += live.work;
        return true;
    }
    const std::uint32_t kOptions = platform::RegexCaseless | platform::RegexMultiline | platform::RegexDotAll |
                                   (plainSearch ? platform::RegexPlain : 0u);
    const Regex re("<" + std::string(from) + R"( *href(.*?)<\/)" + std::string(from) + ">", kOptions);
    if (!re.Valid())
        return false;
    bool failed = false;
    for (const RegexMatch& m : platform::RegexFindAll(re, html, &failed))
        out.push_back({m.start(), m.end()});
    read += html.size();
    return !failed;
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

bool RenameLinkTagsWithin(std::string& html, std::string_view from, std::string_view to, std::uint64_t budget,
                          bool plainSearch)
{
    std::uint64_t read = 0;
    std::vector<Span> matches;
    for (;;) {
        if (!FindLinks(html, from, plainSearch, matches, read) || read > budget)
            return false;
        if (!matches.empty())
            RenamePass(html, matches, from, to, read);
        if (read > budget)
            return false;
        if (matches.size() < 2)
            return true;
        std::this_thread::yield();
    }
}

std::string RenameLinkTags(std::string_view html, std::string_view from, std::string_view to)
{
    std::string current(html);
    if (!RenameLinkTagsWithin(current, from, to, StepWork(html.size())))
        return std::string(html);
    return current;
}

} // namespace extract
