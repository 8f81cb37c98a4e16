#pragma once
// Lays an HTML fragment out one block element a line (headings, paragraphs, header and list
// tags, line-break tags), collapses blank lines and blanks before line ends, turns CR LF into
// LF and maps U+2028, U+009D, U+201C and U+201D. Pure and thread-safe.
#include <string>
#include <string_view>

namespace extract {

std::string NormalizeLineBreaks(std::string_view text);
// The same on a text the caller hands over, which is freed as soon as it has been read.
std::string NormalizeLineBreaks(std::string&& text);

// The room beyond its size that a text handed to NormalizeLineBreaks needs to be laid out in
// its own buffer, without a copy.
std::size_t LineBreakRoom(std::string_view text);

} // namespace extract
