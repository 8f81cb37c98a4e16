#pragma once
// The built-in language texts. A language text is a list of lines: key, text, key, text, ...,
// "_END_", then the numbered messages from 0. The Spanish entries serve three uses: the
// Spanish language text, the key table that seeds every key, and the fallback table that
// completes a language file too short to be whole.
#include <span>
#include <string>
#include <string_view>

namespace resources {

// The English and Spanish language texts, lines joined by CR LF.
std::string EnglishLanguageText();
std::string SpanishLanguageText();

// The 79 Spanish key/text pairs followed by "_END_", one entry per element.
std::span<const std::string_view> SpanishKeyTable();
// The same pairs, "_END_", the 40 Spanish messages and "_ENDEXTERNO_".
std::span<const std::string_view> FallbackLanguageTable();

// Joins entries with CR LF between them.
std::string JoinLanguageLines(std::span<const std::string_view> lines);

} // namespace resources
