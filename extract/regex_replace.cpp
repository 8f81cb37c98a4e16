#include "extract/regex_replace.h"

#include "extract/chain_patterns.h"
#include "platform/utf8.h"

#include <algorithm>
#include <memory>
#include <random>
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

// The first offset at or after `at` where a link start ("<from", spaces, "href", letter case
// ignored) stands in the element, or npos.
std::size_t NextLinkStart(std::string_view element, std::string_view from, std::size_t at)
{
    const std::string open = "<" + std::string(from);
    for (at = platform::FindNoCase(element, open, at); at != std::string_view::npos;
         at = platform::FindNoCase(element, open, at + 1)) {
        std::size_t h = at + open.size();
        while (h < element.size() && element[h] == ' ')
            ++h;
        if (platform::EqualsNoCase(element.substr(h, 4), "href"))
            return at;
    }
    return std::string_view::npos;
}

// Texts compared by a polynomial hash modulo 2^61 - 1 whose base is drawn once per process, so
// that no page can choose texts that collide; every hit is still compared byte by byte.
class TailHash {
public:
    static constexpr std::uint64_t kPrime = (std::uint64_t{1} << 61) - 1;
    // The hash of c followed by a text of `length` bytes whose hash is h.
    std::uint64_t Prepend(unsigned char c, std::uint64_t h, std::uint64_t& power) const
    {
        const std::uint64_t r = Add(h, Mul(c + 1u, power));
        power = Mul(power, Base());
        return r;
    }
    static std::uint64_t Key(std::uint64_t h, std::size_t length) { return h ^ (std::uint64_t{length} * 0x9E3779B97F4A7C15ull); }
    // The hashes of the element's tails that begin at `starts` (ascending), in that order.
    std::vector<std::uint64_t> Tails(std::string_view element, const std::vector<std::size_t>& starts) const
    {
        std::vector<std::uint64_t> out(starts.size());
        std::uint64_t h = 0, power = 1;
        std::size_t next = starts.size();
        for (std::size_t i = element.size(); i-- > 0 && next > 0;) {
            h = Prepend(static_cast<unsigned char>(element[i]), h, power);
            if (i == starts[next - 1])
                out[--next] = h;
        }
        return out;
    }

private:
    static std::uint64_t Base()
    {
        static const std::uint64_t base = [] {
            std::mt19937_64 random{std::random_device{}()};
            return std::uniform_int_distribution<std::uint64_t>(std::uint64_t{1} << 32, kPrime - 2)(random);
        }();
        return base;
    }
    static std::uint64_t Add(std::uint64_t a, std::uint64_t b)
    {
        const std::uint64_t r = a + b;
        return r >= kPrime ? r - kPrime : r;
    }
    static std::uint64_t Mul(std::uint64_t a, std::uint64_t b)
    {
        const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
        const std::uint64_t r = static_cast<std::uint64_t>(p & kPrime) + static_cast<std::uint64_t>(p >> 61);
        return r >= kPrime ? r - kPrime : r;
    }
};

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
                std::uint64_t budget, std::uint64_t& read)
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
                    NextLinkStart(element, from, 1) == std::string_view::npos;
        read += element.size();
    }

    if (!tailsOnly && !eachAlone) {
        // Each search is paid for before it is made: past the budget the step stops at once.
        std::string current = html;
        for (const Span& m : matches) {
            read += current.size();
            if (read > budget)
                return;
            const std::string element(text(m));
            current = platform::ReplaceAllExact(current, element, RenamedElement(element, from, to));
        }
        html = std::move(current);
        return;
    }

    // The first-listed match of each text, found again by the hash of the text: a tail is
    // looked up by its hash (all of an element's tails hashed in one pass from its end), so a
    // link holding many link starts costs its length, not its length once per start.
    const TailHash hash;
    std::unordered_map<std::string_view, std::size_t> firstListed;
    std::unordered_multimap<std::uint64_t, std::size_t> listedByHash;
    if (tailsOnly)
        for (std::size_t i = 0; i < matches.size(); ++i)
            if (firstListed.emplace(text(matches[i]), i).second)
                listedByHash.emplace(TailHash::Key(hash.Tails(text(matches[i]), {0})[0], text(matches[i]).size()), i);
    std::vector<Span> renamed; // the part of each match that is renamed
    renamed.reserve(matches.size());
    std::vector<std::size_t> starts;
    std::vector<std::pair<std::size_t, std::size_t>> candidates; // (listed index, tail start)
    for (const Span& m : matches) {
        const std::string_view element = text(m);
        std::size_t bestStart = m.start;
        if (tailsOnly) {
            const std::size_t best = firstListed.at(element);
            starts.clear();
            for (std::size_t at = NextLinkStart(element, from, 1); at != std::string_view::npos;
                 at = NextLinkStart(element, from, at + 1))
                starts.push_back(at);
            const std::vector<std::uint64_t> tails = hash.Tails(element, starts);
            candidates.clear();
            for (std::size_t t = 0; t < starts.size(); ++t) {
                const auto [first, last] = listedByHash.equal_range(TailHash::Key(tails[t], element.size() - starts[t]));
                for (auto it = first; it != last; ++it)
                    if (it->second < best)
                        candidates.emplace_back(it->second, starts[t]);
            }
            // The earliest-listed text that one of the tails truly is.
            std::sort(candidates.begin(), candidates.end());
            for (const auto& [listed, at] : candidates)
                if (element.substr(at) == text(matches[listed])) {
                    bestStart = m.start + at;
                    break;
                }
        }
        renamed.push_back({bestStart, m.end});
    }
    firstListed = {};
    listedByHash = {};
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
    const std::uint32_t kOptions = platform::RegexCaseless | platform::RegexMultiline | platform::RegexDotAll;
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
    // `text` stays as given, for a failed step; `current` holds the text once a pass changed it.
    std::string current;
    bool changed = false;
    for (;;) {
        const std::string_view subject = changed ? std::string_view(current) : std::string_view(text);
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
            RenamePass(html, matches, from, to, budget, read);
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
