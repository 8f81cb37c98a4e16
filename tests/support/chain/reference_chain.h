#pragma once
// What the text chain is compared with, for tests, benchmarks and fuzz targets (the program
// does not link it): each step's pattern searched by PCRE2's plain search (every start
// position, only PCRE2's own limits per attempt), and every "while ... occurs, replace ..." of
// the chain done as written, one whole-text pass at a time. Slow, and quadratic or worse on
// some markup: never for outside input.
#include "extract/chain_patterns.h"
#include "extract/live_text.h"
#include "extract/page_worker.h"
#include "platform/regex.h"

#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace reference {

// A step's pattern as stored, and the options it is compiled with (platform::RegexOption bits).
struct StepPattern {
    std::string text;
    std::uint32_t options = 0;
};
StepPattern PatternOf(extract::ChainStep step, extract::StepFlags flags = {});

// The pattern compiled for the plain search; shared read-only between threads.
const platform::Regex& PlainPattern(extract::ChainStep step, extract::StepFlags flags = {});

// The matches of one pass, or nothing when PCRE2 gave up on an attempt (its own limits, on the
// backtracking of the tag pattern): there is then nothing to compare with.
std::optional<std::vector<extract::Span>> PlainMatches(const std::string& text, const platform::Regex& re);

// The replace loop of a removal: every match of a pass removed, another pass only after a pass
// that removed two or more. Nothing when PCRE2 gave up on an attempt.
std::optional<std::string> PlainRemovalLoop(std::string text, const platform::Regex& re);

// NormalizeLineBreaks with each of its loops as written.
std::string NormalizeLineBreaks(std::string text);

// Link renaming by the rule as written: for each match of a pass in turn, every exact
// occurrence of its text replaced by the renamed text.
std::string RenameLinkTags(std::string html, const std::string& from, const std::string& to);

// The cleaning chain with the plain searches and the literal loops above.
std::string CleanHtml(const std::string& html, bool keepFormatting, bool removeScripts, bool keepImages, bool keepLinks,
                      bool keepTables);

// The page worker's text path with the plain searches, for timing beside the exact one: the
// chain's pattern steps and link renaming as above, its line-break layout the program's own.
extract::DocumentText ComposeDocumentPlain(std::string_view pageText, std::string_view blogType,
                                           std::string_view untitled);
std::int64_t CleanDocumentPlain(std::string& document, std::string_view title, bool keepImages, bool keepLinks,
                                bool countWords);

// Up to `most` pieces picked at random and joined: inputs for comparing against the forms above.
class RandomMarkup {
public:
    RandomMarkup(std::span<const char* const> pieces, int most, unsigned seed)
        : pieces_(pieces), pick_(0, pieces.size() - 1), length_(0, most), rng_(seed)
    {
    }
    std::string Next()
    {
        std::string text;
        for (int n = length_(rng_); n > 0; --n)
            text += pieces_[pick_(rng_)];
        return text;
    }

private:
    std::span<const char* const> pieces_;
    std::uniform_int_distribution<std::size_t> pick_;
    std::uniform_int_distribution<int> length_;
    std::mt19937 rng_;
};

// `piece` repeated up to at least `size` bytes.
std::string Repeat(std::string_view piece, std::size_t size);

} // namespace reference
