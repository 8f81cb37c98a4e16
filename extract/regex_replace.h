#pragma once
// Repeated regular-expression replacement and the link-tag renaming that lets CleanHtml keep
// the links it is asked to keep. Pure and thread-safe; texts are UTF-8.
#include "platform/regex.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace extract {

// Every match of `pattern` (compiled with `options`, platform::RegexOption bits) replaced by
// `replacement` taken literally; another whole pass follows only a pass that replaced two or
// more matches. A pattern that does not compile leaves the text unchanged. So does a search
// that stops on a limit (platform/regex.h): a hostile page then keeps this step's text as it
// was instead of holding the worker.
std::string ReplaceRegex(std::string_view text, std::string_view pattern, std::string_view replacement,
                         std::uint32_t options);
// The same with a pattern compiled once by the caller.
std::string ReplaceRegex(std::string_view text, const platform::Regex& pattern, std::string_view replacement);
// The same on a text the caller hands over: returned without a copy when nothing matched.
std::string ReplaceRegex(std::string&& text, const platform::Regex& pattern, std::string_view replacement);

// Every element of tag `from` whose tag name is followed by optional spaces and "href", up to
// the first closing tag of that name, renamed to `to` (names compared without regard to
// case, written as passed). Repeats like ReplaceRegex. The links of "a" and "z" are found by
// the exact search of extract/chain_patterns.h and renamed in one pass over the html, unless
// links nested in links also hold the tags of `to`: the renaming rule is then followed
// literally, one whole-html search per link, and a step that would read more than
// StepWork(html size) bytes (or a bad name) leaves the html unchanged.
std::string RenameLinkTags(std::string_view html, std::string_view from, std::string_view to);
// The same on `html` in place; false, with `html` partly renamed, when the reading went past
// `budget` bytes. `plainSearch` finds the links by PCRE2's plain search instead, for
// comparing in benchmarks.
bool RenameLinkTagsWithin(std::string& html, std::string_view from, std::string_view to, std::uint64_t budget,
                          bool plainSearch = false);

} // namespace extract
