#include "extract/chain_patterns.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

namespace extract {
namespace {

// A pass over the whole of a text without holes. Each match is taken out as soon as it is
// found: the text before it moves up behind the last one, and the searches only ever read
// ahead of that. `splices` receives where the text was joined, unless there are too many to
// be worth the memory (more than one per 128 bytes): the next pass then reads the whole text
// again, which a pass that removed that much pays for. Returns the number of matches.
std::size_t WholePass(std::string& text, LiveText& live, StepFinder& finder, std::uint64_t budget,
                      std::vector<std::size_t>& splices, bool& spliced)
{
    const std::size_t most = text.size() / 128 + 16;
    splices.clear();
    spliced = true;
    std::size_t out = 0, in = 0, count = 0;
    Span m;
    for (std::size_t from = 0; finder.Find(live, from, live.End(), m) && live.work <= budget; from = m.end) {
        if (in != out)
            std::memmove(text.data() + out, text.data() + in, m.start - in);
        out += m.start - in;
        in = m.end;
        ++count;
        if (spliced && (splices.empty() || splices.back() != out)) {
            splices.push_back(out);
            if (splices.size() > most) {
                spliced = false;
                splices = std::vector<std::size_t>();
            }
        }
    }
    if (in != out)
        std::memmove(text.data() + out, text.data() + in, text.size() - in);
    text.resize(out + (text.size() - in));
    live.work += count;
    return count;
}

} // namespace

bool RemovePasses(std::string& text, ChainStep step, StepFlags flags, std::uint64_t budget)
{
    const std::unique_ptr<StepFinder> finder = MakeFinder(step, flags);
    LiveText live(text);
    std::vector<Span> found;
    std::vector<std::size_t> splices;
    bool whole = true;
    std::size_t passes = 0;
    for (;; ++passes) {
        if (passes % 1024 == 1023)
            std::this_thread::yield();
        finder->Prepare(live);
        if (whole) {
            bool spliced = false;
            const std::size_t count = WholePass(text, live, *finder, budget, splices, spliced);
            if (live.work > budget)
                return false;
            if (count < 2)
                return true;
            whole = !spliced;
            continue;
        }
        // Only attempts that read across a place where the last pass joined the text can
        // differ from that pass's, which found none there.
        found.clear();
        Span m;
        std::size_t done = 0;
        for (const std::size_t s : splices) {
            if (s < done)
                continue;
            std::size_t w = std::max(done, finder->ReachBack(live, s, done));
            while (w < s && finder->Find(live, w, s, m) && live.work <= budget) {
                found.push_back(m);
                w = done = m.end;
            }
            done = std::max(done, s);
            if (live.work > budget)
                break;
        }
        if (live.work > budget || found.size() < 2) {
            if (!found.empty())
                live.Remove(found, splices);
            std::vector<std::size_t> none;
            live.Compact(none);
            return live.work <= budget;
        }
        live.Remove(found, splices);
        if (found.size() > text.size() / 128 + 16) {
            // Too many joins to look at one by one: the next pass reads the whole text.
            std::vector<std::size_t> none;
            live.Compact(none);
            whole = true;
        } else if (live.WorthCompacting()) {
            live.Compact(splices);
        }
    }
}

} // namespace extract
