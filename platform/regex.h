#pragma once
// Regular expressions on PCRE2 (8-bit, UTF mode). Every pattern is compiled with UTF and
// NO_UTF_CHECK added to the options the caller names, so subjects must be valid UTF-8
// (see platform/utf8.h). Codes are read-only after compilation and may be shared between
// threads; match data is per call or per thread inside the implementation.
//
// Bounded searches. A search tries the start positions left to right, and an attempt that
// fails can read to the end of the subject, so markup with many hopeless start positions (an
// unclosed quote or comment, runs of "<" or of blanks) would take time quadratic in the page.
// Each pattern is therefore read when it is compiled (platform/regex_plan.h), and a search
// skips the start positions that its plan proves hopeless: no match ends with a literal text
// the pattern must end with once the subject has none left, and an attempt whose loops begin
// inside a run that a failed attempt already explored fails as well. Skipping never changes
// which matches are found. Where the plan cannot help (an attempt that backtracks a lot), a
// deterministic budget bounds the whole search:
//   - every attempt first gets kRegexAttemptUnits of PCRE2's match-limit units; one that needs
//     more is run again alone with four times as many, up to 10,000,000 (the limit of one
//     attempt), and each such run is charged its units;
//   - a search may be charged 20,000,000 units plus kRegexBudgetPerByte per subject byte.
// A search that would go past its budget, or one attempt past its limit, stops as failed
// (see `failed` below), whatever the machine. Memory: a search runs on a small per-thread JIT
// stack and gets a large one (64 MiB at most) only while it needs it; no thread keeps more.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum RegexOption : std::uint32_t {
    RegexCaseless = 1u << 0,
    RegexMultiline = 1u << 1,
    RegexDotAll = 1u << 2,
    RegexExtended = 1u << 3,
    RegexNewlineAnyCrlf = 1u << 4,
    RegexUngreedy = 1u << 5,
    // Search every start position with no plan and no budget, only PCRE2's limits per
    // attempt, as searches were before they were bounded: for comparing in tests and
    // benchmarks, never for outside input.
    RegexPlain = 1u << 6,
};

inline constexpr std::uint32_t kRegexAttemptUnits = 10'000;
inline constexpr std::uint64_t kRegexBudgetPerByte = 64;

// One match: byte offsets into the subject. groups[0] is the whole match; a group that did
// not take part has start == npos.
struct RegexMatch {
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    struct Span {
        std::size_t start = npos;
        std::size_t end = npos;
    };
    std::vector<Span> groups;

    std::size_t start() const { return groups[0].start; }
    std::size_t end() const { return groups[0].end; }
    // The text of group i, or "" when it did not take part.
    std::string_view Group(std::string_view subject, std::size_t i) const;
};

struct RegexCode; // the compiled pattern (pcre2_code and its JIT form)

// RAII owner of one compiled pattern. A pattern that does not compile gives an invalid
// Regex whose Error() says why; nothing is thrown.
class Regex {
public:
    Regex(); // defined where RegexCode is complete
    Regex(std::string_view pattern, std::uint32_t options = 0);
    ~Regex();
    Regex(Regex&&) noexcept;
    Regex& operator=(Regex&&) noexcept;
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    bool Valid() const { return code_ != nullptr; }
    const std::string& Error() const { return error_; }
    // Number of the named group, or -1 when the pattern has no group of that name.
    int GroupNumber(std::string_view name) const;
    const RegexCode* Code() const { return code_.get(); }
    bool Plain() const; // compiled with RegexPlain

private:
    std::unique_ptr<RegexCode> code_;
    std::string error_;
};

// First match at or after byte offset `from`. A match error (match or depth limit reached)
// counts as no match, so a hostile subject can never hang or crash the caller.
std::optional<RegexMatch> RegexFindFirst(const Regex& re, std::string_view subject, std::size_t from = 0);

// All matches left to right without overlap (an empty match advances by one character).
// `failed`, when given, tells whether a search ended on a limit or error instead of on no
// match (the list then holds only the matches before it).
std::vector<RegexMatch> RegexFindAll(const Regex& re, std::string_view subject, bool* failed = nullptr);

// Every match replaced by `replacement` taken literally. `count` receives the number of
// matches replaced. An invalid Regex leaves the text as it is. `failed` as for RegexFindAll
// (the matches before the failed search are replaced).
std::string RegexReplaceAll(const Regex& re, std::string_view subject, std::string_view replacement,
                            std::size_t* count = nullptr, bool* failed = nullptr);

// As RegexReplaceAll without the copy of an unchanged text: `out` receives the replaced text
// only when there was a match. Returns the number of matches.
std::size_t RegexReplaceAllTo(const Regex& re, std::string_view subject, std::string_view replacement,
                              std::string& out, bool* failed = nullptr);

} // namespace platform
