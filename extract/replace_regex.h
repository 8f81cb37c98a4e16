#pragma once
// Repeated regular-expression replacement. The text chain does not call it: its steps remove
// their fixed patterns with RemovePasses (extract/chain_patterns.h), which gives the same
// text in linear time. Pure and thread-safe; texts are UTF-8.
#include <cstdint>
#include <string>
#include <string_view>

namespace extract {

// Every match of `pattern` (compiled with `options`, platform::RegexOption bits) replaced by
// `replacement` taken literally; another whole pass follows only a pass that replaced two or
// more matches. A pattern that does not compile, or a search that stops on a limit
// (platform/regex.h), leaves the text unchanged.
std::string ReplaceRegex(std::string_view text, std::string_view pattern, std::string_view replacement,
                         std::uint32_t options);

} // namespace extract
