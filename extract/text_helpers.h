#pragma once
// Small text functions of the extraction chain: cutting a piece out of a page and counting
// the words of a document. Pure and thread-safe; texts are UTF-8.
#include <cstdint>
#include <string>
#include <string_view>

namespace extract {

// The text between the first `start` and the next `end` (searched from where `start` begins,
// so an end marker inside the start marker counts), or "" when either is missing or nothing
// lies between. `ignoreCase` compares ASCII letters without regard to case.
std::string ExtractBetween(std::string_view text, std::string_view start, std::string_view end,
                           bool ignoreCase = false);
// The same text as a view into `text`, for callers that only cut further.
std::string_view TextBetween(std::string_view text, std::string_view start, std::string_view end,
                             bool ignoreCase = false);

struct TextStats {
    std::int32_t words = 0;
    std::int32_t lines = 0;      // line feeds
    std::int32_t characters = 0; // Unicode characters
};

// A word ends at a space, CR or LF; a last word with nothing behind it is not counted.
void CountTextStats(std::string_view text, TextStats& stats);

// Words when `mode` is exactly "w", otherwise characters.
std::int32_t CountWords(std::string_view text, std::string_view mode);

} // namespace extract
