#include "extract/link_renaming.h"

#include "extract/chain_patterns.h"
#include "platform/regex.h"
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

std::vector<Span> AllLinks(std::string& html, std::string_view from)
{
    std::vector<Span> links;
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
    const std::string_view h = html;
    if (from.size() == to.size()) {
        for (const Span& r : parts) {
            const std::string element = RenamedElement(h.substr(r.start, r.end - r.start), from, to);
            html.replace(r.start, element.size(), element);
        }
        return;
    }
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
void RenameEachWhereItStands(std::string& html, std::string_view from, std::string_view to)
{
    if (from.size() != to.size()) {
        RenameParts(html, AllLinks(html, from), from, to);
        return;
    }
    std::uint64_t unused = 0;
    ForEachLink(html, from, unused, [&](const Span& m) {
        const std::string element = RenamedElement(std::string_view(html).substr(m.start, m.end - m.start), from, to);
        html.replace(m.start, element.size(), element);
    });
}

// Links nested in links, none holding "</to>": an occurrence of a link's text can only be a link
// or the tail of one (from an inner "<from" to the shared closing tag), and renaming a tail or a
// whole link removes every other occurrence inside that link. So each link is renamed once,
// from the start of the earliest-listed link text that is one of its tails.
void RenameByTails(std::string& html, std::string_view from, std::string_view to)
{
    const std::vector<Span> matches = AllLinks(html, from);
    const std::string_view h = html;
    auto text = [&](const Span& m) { return h.substr(m.start, m.end - m.start); };
    // The first-listed match of each text, found again by the hash of the text: a tail is
    // looked up by its hash (all of an element's tails hashed in one pass from its end), so a
    // link holding many link starts costs its length, not its length once per start.
    const TailHash hash;
    std::unordered_map<std::string_view, std::size_t> firstListed;
    std::unordered_multimap<std::uint64_t, std::size_t> listedByHash;
    for (std::size_t i = 0; i < matches.size(); ++i)
        if (firstListed.emplace(text(matches[i]), i).second)
            listedByHash.emplace(TailHash::Key(hash.Tails(text(matches[i]), {0})[0], text(matches[i]).size()), i);
    std::vector<Span> renamed; // the part of each match that is renamed
    renamed.reserve(matches.size());
    std::vector<std::size_t> starts;
    std::vector<std::pair<std::size_t, std::size_t>> candidates; // (listed index, tail start)
    for (const Span& m : matches) {
        const std::string_view element = text(m);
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
        std::size_t bestStart = m.start;
        std::sort(candidates.begin(), candidates.end());
        for (const auto& [listed, at] : candidates)
            if (element.substr(at) == text(matches[listed])) {
                bestStart = m.start + at;
                break;
            }
        renamed.push_back({bestStart, m.end});
    }
    firstListed = {};
    listedByHash = {};
    RenameParts(html, renamed, from, to);
}

// The rule as written: for each link in turn, every exact occurrence of its text replaced by
// the renamed text, one whole-html search each. Each search is paid for before it is made: past
// the budget the pass stops at once and leaves the html as it was.
void RenameLiterally(std::string& html, std::size_t count, std::string_view from, std::string_view to,
                     std::uint64_t budget, std::uint64_t& read)
{
    // Names of one length keep the html's length: what the searches cost is known beforehand.
    if (from.size() == to.size() && read + static_cast<std::uint64_t>(count) * html.size() > budget) {
        read = budget + 1;
        return;
    }
    const std::vector<Span> matches = AllLinks(html, from);
    std::string current = html;
    for (const Span& m : matches) {
        read += current.size();
        if (read > budget)
            return;
        const std::string element = html.substr(m.start, m.end - m.start);
        current = platform::ReplaceAllExact(current, element, RenamedElement(element, from, to));
    }
    html = std::move(current);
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
    const bool found = ForEachLink(html, from, read, [&](const Span& m) {
        const std::string_view element = std::string_view(html).substr(m.start, m.end - m.start);
        ++survey.count;
        survey.tailsOnly = survey.tailsOnly && element.find(closeTo) == std::string_view::npos;
        survey.eachAlone = survey.eachAlone && element.size() > openFrom.size() && element[openFrom.size()] == ' ' &&
                           NextLinkStart(element, from, 1) == std::string_view::npos;
        read += element.size();
    });
    count = survey.count;
    if (!found || read > budget)
        return found;
    // The survey's search is the one counted: the renaming below finds the same links again.
    if (count == 0)
        return true;
    if (survey.eachAlone)
        RenameEachWhereItStands(html, from, to);
    else if (survey.tailsOnly)
        RenameByTails(html, from, to);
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
