#pragma once
// Regular expressions on PCRE2 (8-bit): a compiled pattern that owns its code, and the
// searches the program makes with it. What a caller can rely on:
//   - Every pattern is compiled in UTF mode, with the options it names, and \C (one byte of a
//     character) is refused. Searches pass PCRE2_NO_UTF_CHECK: a subject must be valid UTF-8
//     (platform/utf8.h makes outside bytes so), and every match begins and ends on a
//     character boundary.
//   - A pattern is JIT-compiled where PCRE2 has a JIT for the machine, and searched by the
//     interpreter otherwise. The JIT's own start-of-match optimisations are what keep
//     searches on hostile text linear (bench/regex_bench.cpp); the interpreter has fewer.
//   - A compiled Regex is read-only: any number of threads may search with one at once. Each
//     search makes its own match data, and only a match that needs more than PCRE2's small
//     default JIT stack gets a stack of its own (up to 64 MiB), released when the call ends.
//   - A search that reaches one of PCRE2's limits (10,000,000 match units; the JIT stack;
//     for the interpreter a depth of 1,000,000 and 64 MiB of heap) counts as no match, so a
//     hostile subject cannot hang or crash the caller. RegexFindAll and RegexReplaceAllTo
//     tell it apart from a plain miss through `failed`.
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
};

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

struct RegexCode; // the compiled pattern (pcre2_code, JIT-compiled where possible)

// RAII owner of one compiled pattern. A pattern that does not compile gives an invalid
// Regex; nothing is thrown.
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
    // Number of the named group, or -1 when the pattern has no group of that name.
    int GroupNumber(std::string_view name) const;
    const RegexCode* Code() const { return code_.get(); }

private:
    std::unique_ptr<RegexCode> code_;
};

// First match at or after byte offset `from` (moved on to a character boundary). `failed`, when
// given, tells whether the search ended on a limit or error instead of on no match.
std::optional<RegexMatch> RegexFindFirst(const Regex& re, std::string_view subject, std::size_t from = 0,
                                         bool* failed = nullptr);

// All matches left to right without overlap (an empty match advances by one character).
// `failed`, when given, tells whether a search ended on a limit or error instead of on no
// match (the list then holds only the matches before it).
std::vector<RegexMatch> RegexFindAll(const Regex& re, std::string_view subject, bool* failed = nullptr);

// Every match replaced by `replacement` taken literally: `out` receives the replaced text
// only when there was a match, so an unchanged text is never copied. Returns the number of
// matches; an invalid Regex matches nothing. `failed` as for RegexFindAll (the matches
// before the failed search are replaced).
std::size_t RegexReplaceAllTo(const Regex& re, std::string_view subject, std::string_view replacement, std::string& out,
                              bool* failed = nullptr);

} // namespace platform
