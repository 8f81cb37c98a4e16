#pragma once
// What a pattern's text says about where its matches can start, for the bounded search of
// platform/regex.cpp. A search tries every start position and a failed attempt can scan to
// the end of the subject, so a page with many hopeless start positions takes quadratic time.
// The plan lets the search skip start positions whose attempts must fail, without changing
// which matches are found. Every fact here is proven from the pattern's structure; anything
// the reader does not know (an unknown construct, \G, verbs, recursion) gives no plan, and
// such a pattern is searched plainly. Kept apart from regex.cpp so that tests can check it.
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::detail {

// A set of characters: ASCII exactly, the other characters only as none, some or all.
struct CharClass {
    enum class Wide : std::uint8_t { None, Some, All };
    std::bitset<128> ascii;
    Wide wide = Wide::None;

    static CharClass Everything();
    // May a character of the set begin with this byte? (Over-approximates for non-ASCII.)
    bool MayStartWith(unsigned char byte) const;
    // Does every character that begins with this byte belong to the set? (Under-approximates.)
    bool SurelyHolds(unsigned char byte) const;
    bool SubsetOf(const CharClass& other) const;
    bool SurelyDisjoint(const CharClass& other) const;
    void Add(const CharClass& other);
};

// Facts about one alternative of the pattern's top level.
struct AlternativePlan {
    CharClass first = CharClass::Everything(); // characters a match of it can start with
    // Every match of the alternative ends with this text ("" when no such text is known).
    std::string finalLiteral;
    bool finalCaseless = false;

    // Failed-attempt skip. The alternative is a prefix (one of `prefixes`, literal texts),
    // then a run of loops whose last one repeats characters of
    // `loop`. When an attempt at p, whose prefix matched, fails, the loop explored every
    // continuation from every position of the `loop` run behind that prefix; a later attempt
    // whose own loops begin inside that run has only continuations already explored, so it
    // fails too.
    bool skip = false;
    std::vector<std::string> prefixes;
    bool prefixCaseless = false;
    // Backreferences into the prefix: only a later attempt with the same prefix text is
    // decided by the failed one.
    bool prefixMustEqual = false;
    // The last loop repeats at least once: its state is only the same after one character.
    bool loopNeedsOne = false;
    CharClass loop;
    std::bitset<256> loopBytes; // bytes whose every character is in `loop`
};

struct SearchPlan {
    bool known = false; // false: the pattern was not read; search every start position
    // The pattern ignores case. In UTF mode "k" and "s" then also match two characters beyond
    // ASCII (U+212A KELVIN SIGN, U+017F LONG S), which the literal texts above do not show: a
    // subject holding either is searched without skipping.
    bool caseless = false;
    std::vector<AlternativePlan> alternatives;
    // Pattern offsets behind quantifiers that can be made possessive without changing any
    // match: X* followed by loops Y* that take every character of X and then by an item that
    // takes none of them. Each give-back of X would rescan the Y loops to the same end, which
    // makes one attempt quadratic in a long run of X (blanks before ">").
    std::vector<std::size_t> possessiveAt;
    // Where a callout that sees every attempt can stand: behind the leading literal items of
    // a pattern with one alternative (an attempt that fails on them costs nothing, and the
    // JIT keeps its fast scan for them), or npos: before the whole pattern.
    std::size_t calloutAt = static_cast<std::size_t>(-1);
    // Alternatives with the same skip facts share what failed attempts taught: the index of
    // the first such alternative, for each alternative.
    std::vector<std::size_t> skipGroup;
};

struct PatternFlags {
    bool caseless = false;
    bool dotAll = false;
    bool extended = false;
    bool ungreedy = false;
    bool crIsNewline = false; // "." does not match CR
};

SearchPlan AnalysePattern(std::string_view pattern, PatternFlags flags);

// The pattern to compile for bounded searches: the possessive rewrites made and `callout`
// inserted where the plan says (or the pattern wrapped behind it).
std::string Instrumented(std::string_view pattern, const SearchPlan& plan, std::string_view callout);

} // namespace platform::detail
