#pragma once
// UTF-8 text helpers. Every text in the program is a std::string holding valid UTF-8; bytes
// from files, pipes and HTTP bodies pass through RepairUtf8 (or Utf8StreamDecoder) first.
// Where the program counts or cuts "characters" it means Unicode characters, and no cut
// ever splits a UTF-8 sequence.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Invalid sequences (bad lead or continuation bytes, overlong forms, surrogates, code points
// above U+10FFFF, a truncated sequence) become U+FFFD, one per maximal invalid subpart.
std::string RepairUtf8(std::string_view bytes);
bool IsValidUtf8(std::string_view text);

// For reading a pipe in chunks: an incomplete sequence at the end of one chunk is kept and
// completed by the next one (or repaired once a byte comes that cannot continue it).
class Utf8StreamDecoder {
public:
    std::string Feed(std::string_view bytes);

private:
    std::string pending_;
};

// Counting and cutting by characters (valid UTF-8 in, valid UTF-8 out).
std::size_t CharCount(std::string_view text);
std::string_view LeftChars(std::string_view text, std::size_t n);
std::string_view RightChars(std::string_view text, std::size_t n);
// Characters from the 0-based character index `start`, at most n of them (npos: to the end).
std::string_view MidChars(std::string_view text, std::size_t start, std::size_t n = std::string_view::npos);
// Byte offset of character index `chars` (clamped to the text's size).
std::size_t ByteOffsetOfChar(std::string_view text, std::size_t chars);
void AppendUtf8(std::string& out, char32_t codepoint);

// Leading and trailing U+0020 removed; tabs and other blanks stay.
std::string_view TrimSpaces(std::string_view text);

// ASCII letters compared without regard to case; other characters exactly.
std::string AsciiLower(std::string_view text);
std::string AsciiUpper(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
std::size_t FindNoCase(std::string_view text, std::string_view what, std::size_t from = 0);
// Every occurrence of `what` (ASCII case-insensitive) replaced by `with` as written.
std::string ReplaceNoCase(std::string_view text, std::string_view what, std::string_view with);
// Every exact occurrence of `what` replaced by `with`.
std::string ReplaceAllExact(std::string_view text, std::string_view what, std::string_view with);

// The integer value of a text: leading spaces and tabs skipped, an optional sign, then "$"
// and hex digits, "%" and binary digits, or decimal digits; reading stops at the first
// character that does not fit; no digits give 0.
std::int64_t IntegerValue(std::string_view text);

} // namespace platform
