// The chain's exact pattern searches against PCRE2's plain search: the first byte picks the
// step (and the flags of the element-tag and keep steps), the rest is the text. The whole
// replace loop must end on the same text, and one pass of the link searches must find the
// same links, wherever PCRE2 itself finishes.
#include "extract/chain_patterns.h"
#include "platform/regex.h"
#include "platform/utf8.h"
#include "tests/support/chain/reference_chain.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    constexpr int kSteps = static_cast<int>(extract::ChainStep::LinkZ) + 1;
    const auto step = static_cast<extract::ChainStep>(data[0] % kSteps);
    const extract::StepFlags flags{bool(data[0] & 0x20), bool(data[0] & 0x40), bool(data[0] & 0x80)};
    const std::string text = platform::RepairUtf8(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    const platform::Regex& plain = reference::PlainPattern(step, flags);

    if (step == extract::ChainStep::LinkA || step == extract::ChainStep::LinkZ) {
        bool failed = false;
        const auto want = platform::RegexFindAll(plain, text, &failed);
        if (failed)
            return 0;
        std::string copy = text;
        extract::LiveText live(copy);
        const auto finder = extract::MakeFinder(step, flags);
        finder->Prepare(live);
        std::vector<extract::Span> got;
        extract::Span m;
        for (std::size_t from = 0; finder->Find(live, from, live.End(), m); from = m.end)
            got.push_back(m);
        if (got.size() != want.size())
            std::abort();
        for (std::size_t i = 0; i < got.size(); ++i)
            if (got[i].start != want[i].start() || got[i].end != want[i].end())
                std::abort();
        return 0;
    }
    const std::optional<std::string> want = reference::PlainRemovalLoop(text, plain);
    if (!want)
        return 0;
    std::string got = text;
    if (!extract::RemovePasses(got, step, flags, extract::StepWork(got.size())) || got != *want)
        std::abort();
    return 0;
}
