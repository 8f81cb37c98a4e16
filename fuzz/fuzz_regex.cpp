// The regex wrapper on arbitrary patterns and subjects: no hang, no crash, matches in order,
// without overlap and on character boundaries, replacement consistent with the matches.
#include "platform/regex.h"
#include "platform/utf8.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace platform;

namespace {
// True at the end of s or at a byte that is not a UTF-8 continuation byte; in "é" (C3 A9), 0 and 2
// are boundaries and 1 is not.
bool OnBoundary(std::string_view s, std::size_t i)
{
    return i == s.size() || (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    // Only the low six bits of the first byte become options.
    const std::uint32_t options = data[0] & 0x3F;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    // The first NUL splits the pattern from the subject; an input without one is skipped.
    const std::size_t split = rest.find('\0');
    if (split == std::string_view::npos)
        return 0;
    const std::string pattern = RepairUtf8(rest.substr(0, split));
    const std::string subject = RepairUtf8(rest.substr(split + 1));
    const Regex re(pattern, options);
    if (!re.Valid())
        return 0;

    std::size_t previousEnd = 0, previousStart = 0;
    bool first = true;
    std::string rebuilt;
    const auto matches = RegexFindAll(re, subject);
    for (const RegexMatch& m : matches) {
        // Matches must lie in the subject, in order, without overlap and on boundaries; an empty
        // match must start past the previous start, so the search always advances.
        if (m.start() > m.end() || m.end() > subject.size() || m.start() < previousEnd ||
            (!first && m.start() <= previousStart && m.start() == m.end()) || !OnBoundary(subject, m.start()) ||
            !OnBoundary(subject, m.end()))
            std::abort();
        rebuilt.append(subject, previousEnd, m.start() - previousEnd);
        rebuilt += "#";
        previousStart = m.start();
        previousEnd = m.end();
        first = false;
    }
    rebuilt.append(subject, previousEnd);
    std::string replaced = subject;
    // Replacing every match with "#" must count the matches and give the string rebuilt from them
    // above; FindFirst must agree with the first match.
    if (RegexReplaceAllTo(re, subject, "#", replaced) != matches.size() || replaced != rebuilt)
        std::abort();
    auto firstMatch = RegexFindFirst(re, subject);
    if (firstMatch.has_value() != !matches.empty() || (firstMatch && firstMatch->start() != matches[0].start()))
        std::abort();
    return 0;
}
