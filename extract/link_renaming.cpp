#include "extract/link_renaming.h"

#include "extract/chain_patterns.h"
#include "platform/regex.h"
#include "platform/utf8.h"

#include <algorithm>
#include <memory>
#include <optional>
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

// The same for names of one length, on the element where it stands in the html: each
// replacement keeps its length, so it is written over what it replaces.
void RenameInPlace(std::string& html, Span element, std::string_view from, std::string_view to)
{
    for (const auto& [what, with] : {std::pair{"<" + std::string(from) + " ", "<" + std::string(to) + " "},
                                     std::pair{"</" + std::string(from) + ">", "</" + std::string(to) + ">"}}) {
        const std::string_view in = std::string_view(html).substr(0, element.end);
        for (std::size_t at = platform::FindNoCase(in, what, element.start); at != std::string_view::npos;
             at = platform::FindNoCase(in, what, at + what.size()))
            html.replace(at, with.size(), with);
    }
}

// Whether a link start ("<from", spaces, "href", letter case ignored) stands at `at`.
bool IsLinkStartAt(std::string_view element, std::string_view from, std::size_t at)
{
    if (element.size() - at < from.size() + 1 || element[at] != '<' ||
        !platform::EqualsNoCase(element.substr(at + 1, from.size()), from))
        return false;
    std::size_t h = at + 1 + from.size();
    while (h < element.size() && element[h] == ' ')
        ++h;
    return platform::EqualsNoCase(element.substr(h, 4), "href");
}

// The first offset at or after `at` where a link start stands in the element, or npos.
std::size_t NextLinkStart(std::string_view element, std::string_view from, std::size_t at)
{
    const std::string open = "<" + std::string(from);
    for (at = platform::FindNoCase(element, open, at); at != std::string_view::npos;
         at = platform::FindNoCase(element, open, at + 1))
        if (IsLinkStartAt(element, from, at))
            return at;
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
    static std::uint64_t Key(std::uint64_t h, std::size_t length)
    {
        return h ^ (std::uint64_t{length} * 0x9E3779B97F4A7C15ull);
    }
    // The key of a whole text: its hash and its length.
    std::uint64_t KeyOf(std::string_view text) const
    {
        std::uint64_t h = 0, power = 1;
        for (std::size_t i = text.size(); i-- > 0;)
            h = Prepend(static_cast<unsigned char>(text[i]), h, power);
        return Key(h, text.size());
    }
    // Walks the element from its end and calls visit(i, key) for each offset i above 0 for
    // which starts(i) holds, with the key of the tail that begins there.
    template <typename Starts, typename Visit>
    void Tails(std::string_view element, Starts starts, Visit visit) const
    {
        std::uint64_t h = 0, power = 1;
        for (std::size_t i = element.size(); i-- > 1;) {
            h = Prepend(static_cast<unsigned char>(element[i]), h, power);
            if (starts(i))
                visit(i, Key(h, element.size() - i));
        }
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

// Calls each(span) for every link of the pass in order, by the exact search for "a" and "z"
// and a regular expression for other names; false (before any call) when the search failed.
// `read` receives what the search read.
template <typename Each>
bool ForEachLink(std::string& html, std::string_view from, std::uint64_t& read, Each each)
{
    if (from == "a" || from == "z") {
        const std::unique_ptr<StepFinder> finder = MakeFinder(from == "a" ? ChainStep::LinkA : ChainStep::LinkZ);
        LiveText live(html);
        finder->Prepare(live);
        Span m;
        for (std::size_t at = 0; finder->Find(live, at, live.End(), m); at = m.end)
            each(m);
        read += live.work;
        return true;
    }
    const Regex re("<" + std::string(from) + R"( *href(.*?)<\/)" + std::string(from) + ">",
                   platform::RegexCaseless | platform::RegexMultiline | platform::RegexDotAll);
    if (!re.Valid())
        return false;
    bool failed = false;
    const std::vector<RegexMatch> matches = platform::RegexFindAll(re, html, &failed);
    read += html.size();
    if (failed)
        return false;
    for (const RegexMatch& m : matches)
        each(Span{m.start(), m.end()});
    return true;
}

// The links of the pass, of which the survey counted `count`.
std::vector<Span> AllLinks(std::string& html, std::string_view from, std::size_t count)
{
    std::vector<Span> links;
    links.reserve(count);
    std::uint64_t unused = 0;
    ForEachLink(html, from, unused, [&](const Span& m) { links.push_back(m); });
    return links;
}

// What one pass's links are like, which decides how the rule is carried out.
struct LinkSurvey {
    std::size_t count = 0;
    bool tailsOnly = true; // no link holds "</to>"
    bool eachAlone = true; // each link starts "<from " and holds no other link start
};

// The renamed part of each link, in place when the names are of one length.
void RenameParts(std::string& html, const std::vector<Span>& parts, std::string_view from, std::string_view to)
{
    if (from.size() == to.size()) {
        for (const Span& r : parts)
            RenameInPlace(html, r, from, to);
        return;
    }
    const std::string_view h = html;
    std::string out;
    out.reserve(html.size());
    std::size_t copied = 0;
    for (const Span& r : parts) {
        out.append(html, copied, r.start - copied);
        out += RenamedElement(h.substr(r.start, r.end - r.start), from, to);
        copied = r.end;
    }
    out.append(html, copied);
    html = std::move(out);
}

// Each link is the only occurrence of its text that is not another link with the same text:
// renamed where it stands. Names of one length are renamed in place as the links are found a
// second time, with nothing kept about them (a renamed link lies behind the next search's start).
void RenameEachWhereItStands(std::string& html, std::size_t count, std::string_view from, std::string_view to)
{
    if (from.size() != to.size()) {
        RenameParts(html, AllLinks(html, from, count), from, to);
        return;
    }
    std::uint64_t unused = 0;
    ForEachLink(html, from, unused, [&](const Span& m) { RenameInPlace(html, m, from, to); });
}

// Links nested in links, none holding "</to>": an occurrence of a link's text can only be a link
// or the tail of one (from an inner "<from" to the shared closing tag), and renaming a tail or a
// whole link removes every other occurrence inside that link. So each link is renamed once,
// from the start of the earliest-listed link text that is one of its tails.
void RenameByTails(std::string& html, std::size_t count, std::string_view from, std::string_view to)
{
    std::vector<Span> links = AllLinks(html, from, count);
    const std::string_view h = html;
    auto text = [&](const Span& m) { return h.substr(m.start, m.end - m.start); };
    // The first link of each text, found by the key of the text: a tail is looked up by its key
    // (all of a link's tails hashed in one pass from its end), so a link holding many link
    // starts costs its length, not its length once per start.
    struct Listed {
        std::size_t index;
        Span link;
    };
    const TailHash hash;
    std::unordered_multimap<std::uint64_t, Listed> firstOfText;
    struct Candidate {
        Listed listed;
        std::size_t tail; // where the tail begins in the link
    };
    std::vector<Candidate> candidates;
    for (std::size_t i = 0; i < links.size(); ++i) {
        const std::string_view element = text(links[i]);
        const std::uint64_t key = hash.KeyOf(element);
        std::size_t best = i;
        for (auto [it, last] = firstOfText.equal_range(key); it != last; ++it)
            if (text(it->second.link) == element)
                best = std::min(best, it->second.index);
        if (best == i)
            firstOfText.emplace(key, Listed{i, links[i]});
        candidates.clear();
        hash.Tails(
            element, [&](std::size_t at) { return element[at] == '<' && IsLinkStartAt(element, from, at); },
            [&](std::size_t at, std::uint64_t tailKey) {
                for (auto [it, last] = firstOfText.equal_range(tailKey); it != last; ++it)
                    if (it->second.index < best)
                        candidates.push_back({it->second, at});
            });
        // The earliest-listed text that one of the tails truly is. The link keeps only the part
        // that is renamed: the listed texts are read from their links' places.
        std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
            return a.listed.index != b.listed.index ? a.listed.index < b.listed.index : a.tail < b.tail;
        });
        for (const Candidate& c : candidates)
            if (element.substr(c.tail) == text(c.listed.link)) {
                links[i].start += c.tail;
                break;
            }
    }
    firstOfText = {};
    RenameParts(html, links, from, to);
}

// The rule as written: for each link in turn, every exact occurrence of its text replaced by
// the renamed text, one whole-html search each. Each search is paid for before it is made: past
// the budget the pass stops at once and leaves the html as it was.
void RenameLiterally(std::string& html, std::size_t count, std::string_view from, std::string_view to,
                     std::uint64_t budget, std::uint64_t& read)
{
    if (from.size() != to.size()) {
        const std::vector<Span> links = AllLinks(html, from, count);
        std::string current = html;
        for (const Span& m : links) {
            read += current.size();
            if (read > budget)
                return;
            const std::string element = html.substr(m.start, m.end - m.start);
            current = platform::ReplaceAllExact(current, element, RenamedElement(element, from, to));
        }
        html = std::move(current);
        return;
    }
    // Names of one length keep the html's length: what the searches cost is known beforehand,
    // and each occurrence is renamed where it stands. A link's text as listed is kept aside only
    // when the renaming of an earlier one reaches into it before its own turn.
    read += static_cast<std::uint64_t>(count) * html.size();
    if (read > budget)
        return;
    const std::vector<Span> links = AllLinks(html, from, count);
    std::vector<std::optional<std::string>> listed(links.size());
    for (std::size_t k = 0; k < links.size(); ++k) {
        const Span own = links[k];
        const std::string_view text =
            listed[k] ? std::string_view(*listed[k]) : std::string_view(html).substr(own.start, own.end - own.start);
        bool ownToo = false;
        for (std::size_t at = html.find(text); at != std::string::npos; at = html.find(text, at + text.size())) {
            // The link itself, still searched for, is renamed last; no other occurrence overlaps it.
            if (!listed[k] && at == own.start) {
                ownToo = true;
                continue;
            }
            const Span occurrence{at, at + text.size()};
            for (auto j = std::upper_bound(links.begin() + k + 1, links.end(), occurrence.start,
                                           [](std::size_t x, const Span&l) { return x < l.end; });
                 j != links.end() && j->start < occurrence.end; ++j) {
                std::optional<std::string>& later = listed[static_cast<std::size_t>(j - links.begin())];
                if (!later)
                    later = html.substr(j->start, j->end - j->start);
            }
            RenameInPlace(html, occurrence, from, to);
        }
        if (ownToo)
            RenameInPlace(html, own, from, to);
    }
}

// One renaming pass; false when the search failed. `count` receives the number of links.
bool RenamePass(std::string& html, std::string_view from, std::string_view to, std::uint64_t budget,
                std::uint64_t& read, std::size_t& count)
{
    const std::string closeTo = "</" + std::string(to) + ">";
    const std::string openFrom = "<" + std::string(from);
    const bool sameName = platform::EqualsNoCase(from, to);
    LinkSurvey survey;
    survey.tailsOnly = survey.eachAlone = !sameName;
    std::uint64_t surveyed = 0;
    const bool found = ForEachLink(html, from, read, [&](const Span& m) {
        const std::string_view element = std::string_view(html).substr(m.start, m.end - m.start);
        ++survey.count;
        survey.tailsOnly = survey.tailsOnly && element.find(closeTo) == std::string_view::npos;
        survey.eachAlone = survey.eachAlone && element.size() > openFrom.size() && element[openFrom.size()] == ' ' &&
                           NextLinkStart(element, from, 1) == std::string_view::npos;
        surveyed += element.size();
    });
    count = survey.count;
    if (!found || read > budget)
        return found;
    // The survey's search is the one counted: the renaming below finds the same links again.
    read += surveyed;
    if (count == 0)
        return true;
    if (survey.eachAlone)
        RenameEachWhereItStands(html, count, from, to);
    else if (survey.tailsOnly)
        RenameByTails(html, count, from, to);
    else
        RenameLiterally(html, count, from, to, budget, read);
    return true;
}

} // namespace

bool RenameLinkTagsWithin(std::string& html, std::string_view from, std::string_view to, std::uint64_t budget)
{
    std::uint64_t read = 0;
    for (;;) {
        std::size_t count = 0;
        if (!RenamePass(html, from, to, budget, read, count) || read > budget)
            return false;
        if (count < 2)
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
