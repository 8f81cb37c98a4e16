/*
 * Validates, repairs and cuts UTF-8 text, and also holds ASCII case helpers and an integer parser.
 * LeadOf and ScanSequence are the core: LeadOf gives the length of the sequence a lead byte starts
 * and the range its second byte must lie in, and ScanSequence walks that far. IsValidUtf8,
 * RepairUtf8 and Utf8StreamDecoder::Feed are built on these two. The character-cutting functions
 * count only non-continuation bytes, so they expect text that is already valid. Between Feed
 * calls, Utf8StreamDecoder keeps the unfinished tail in pending_.
 */
#include "platform/utf8.h"

#include "platform/ascii.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

unsigned char Byte(std::string_view s, std::size_t i)
{
    return static_cast<unsigned char>(s[i]);
}

bool IsContinuation(unsigned char b)
{
    // Continuation bytes have the form 10xxxxxx. For example, 0xA9 & 0xC0 is 0x80, while 0xC3 &
    // 0xC0 is 0xC0.
    return (b & 0xC0) == 0x80;
}

// Length of the sequence a lead byte starts (0: the byte can never start one) and the range
// its second byte must lie in, which rules out overlong forms, surrogates and values above
// U+10FFFF.
struct Lead {
    int length;
    unsigned char low, high;
};

Lead LeadOf(unsigned char b)
{
    if (b < 0x80)
        return {1, 0, 0};
    // 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms of ASCII.
    if (b >= 0xC2 && b <= 0xDF)
        return {2, 0x80, 0xBF};
    // After 0xE0 the second byte must be at least 0xA0, since a lower one would encode a value
    // below U+0800 in three bytes.
    if (b == 0xE0)
        return {3, 0xA0, 0xBF};
    // After 0xED the second byte stops at 0x9F, which keeps out the surrogates U+D800 to U+DFFF.
    if (b == 0xED)
        return {3, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF)
        return {3, 0x80, 0xBF};
    if (b == 0xF0)
        return {4, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3)
        return {4, 0x80, 0xBF};
    // With 0xF4, a second byte of at most 0x8F keeps values at or below U+10FFFF. Lead bytes 0xF5
    // and above fall through to length 0.
    if (b == 0xF4)
        return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

// How many bytes from i form a valid prefix of one sequence: the whole sequence when it is
// complete and valid, fewer when it breaks off (the maximal subpart), 0 for a byte that can
// never start a sequence. `complete` tells which.
std::size_t ScanSequence(std::string_view s, std::size_t i, bool& complete)
{
    const Lead lead = LeadOf(Byte(s, i));
    complete = false;
    if (lead.length == 0)
        return 0;
    std::size_t n = 1;
    for (; n < static_cast<std::size_t>(lead.length); ++n) {
        // A sequence cut off by the end of the text returns the bytes seen so far with complete
        // still false. Feed uses this to spot a tail to hold back.
        if (i + n >= s.size())
            return n;
        const unsigned char b = Byte(s, i + n);
        // Only the second byte has a range that depends on the lead; later bytes need only be
        // continuation bytes. Example: E0 A0 80 passes, while E0 80 80 stops with n = 1.
        const bool ok = n == 1 ? (b >= lead.low && b <= lead.high) : IsContinuation(b);
        if (!ok)
            return n;
    }
    complete = true;
    return n;
}

std::size_t AsciiRun(std::string_view s, std::size_t i)
{
    const std::size_t start = i;
    while (i < s.size() && Byte(s, i) < 0x80)
        ++i;
    return i - start;
}

// Every occurrence found by `find` (from a position) replaced by `with`, scanning on behind it.
template <typename Find>
std::string ReplaceEvery(std::string_view text, std::size_t whatSize, std::string_view with, Find find)
{
    // An empty pattern would match at every position without advancing, so the text is returned as
    // it is.
    if (whatSize == 0)
        return std::string(text);
    std::size_t pos = find(0);
    if (pos == std::string_view::npos)
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;
    while (pos != std::string_view::npos) {
        out.append(text, copied, pos - copied);
        out.append(with);
        // Scanning resumes after the match, so inserted text is never rescanned and overlapping
        // matches are not taken. Example: replacing "aa" in "aaa" gives one replacement followed
        // by "a".
        copied = pos + whatSize;
        pos = find(copied);
    }
    out.append(text, copied);
    return out;
}

} // namespace

bool IsValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        // Runs of ASCII are skipped in a tight loop before the slower per-sequence check.
        i += AsciiRun(text, i);
        if (i >= text.size())
            break;
        bool complete = false;
        const std::size_t n = ScanSequence(text, i, complete);
        if (!complete)
            return false;
        i += n;
    }
    return true;
}

std::string RepairUtf8(std::string_view bytes)
{
    // Valid input is copied as a whole, without the byte-by-byte rebuild.
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + 16);
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t ascii = AsciiRun(bytes, i);
        out.append(bytes, i, ascii);
        i += ascii;
        if (i >= bytes.size())
            break;
        bool complete = false;
        const std::size_t n = ScanSequence(bytes, i, complete);
        if (complete)
            out.append(bytes, i, n);
        else
            out.append(kReplacement);
        // n is 0 for a byte that can never lead, so stepping at least 1 keeps the loop moving. A
        // broken prefix of n bytes yields one replacement, and the next scan starts at the byte
        // that broke it. Example: E2 82 41 gives one replacement, then "A".
        i += std::max<std::size_t>(n, 1);
    }
    return out;
}

std::string Utf8StreamDecoder::Feed(std::string_view bytes)
{
    std::string joined;
    if (!pending_.empty()) {
        joined = std::move(pending_);
        joined.append(bytes);
        bytes = joined;
    }
    pending_.clear();
    // Hold back a sequence that is valid so far but cut off by the end of the chunk.
    std::size_t keep = 0;
    // At most three bytes back are examined, the longest tail a four-byte sequence can leave
    // unfinished. The first non-continuation byte found from the end is the candidate lead, and
    // the search stops there whatever the verdict.
    for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const std::size_t i = bytes.size() - back;
        if (IsContinuation(Byte(bytes, i)))
            continue;
        bool complete = false;
        const std::size_t n = ScanSequence(bytes, i, complete);
        // The tail is held back only when it is valid so far and runs exactly to the end. If a
        // byte broke it earlier, n is less than back and RepairUtf8 handles it now. Example: a
        // chunk ending F0 9F 98 gives back 3 and n 3, so those three bytes wait for the next Feed.
        if (!complete && n == back)
            keep = back;
        break;
    }
    pending_.assign(bytes.substr(bytes.size() - keep));
    return RepairUtf8(bytes.substr(0, bytes.size() - keep));
}

std::size_t CharCount(std::string_view text)
{
    std::size_t n = 0;
    // Counts ASCII and lead bytes, which on valid UTF-8 is one per character.
    for (char c : text)
        n += !IsContinuation(static_cast<unsigned char>(c));
    return n;
}

std::size_t ByteOffsetOfChar(std::string_view text, std::size_t chars)
{
    std::size_t i = 0;
    while (i < text.size()) {
        if (!IsContinuation(Byte(text, i))) {
            if (chars == 0)
                return i;
            --chars;
        }
        ++i;
    }
    // Asking for more characters than the text has yields its byte size, so LeftChars then returns
    // the whole text.
    return text.size();
}

std::string_view LeftChars(std::string_view text, std::size_t n)
{
    return text.substr(0, ByteOffsetOfChar(text, n));
}

std::string_view RightChars(std::string_view text, std::size_t n)
{
    std::size_t i = text.size();
    // Walks back over continuation bytes until n lead bytes are passed, so the cut lands on a lead
    // byte.
    while (i > 0 && n > 0) {
        --i;
        if (!IsContinuation(Byte(text, i)))
            --n;
    }
    return text.substr(i);
}

std::string_view MidChars(std::string_view text, std::size_t start, std::size_t n)
{
    const std::string_view rest = text.substr(ByteOffsetOfChar(text, start));
    return n == std::string_view::npos ? rest : LeftChars(rest, n);
}

void AppendUtf8(std::string& out, char32_t cp)
{
    // Surrogates and values above U+10FFFF cannot be encoded and get the replacement sequence
    // instead.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        out.append(kReplacement);
    } else if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        // Example: U+1F600 gives F0 9F 98 80.
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string_view TrimSpaces(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    // find_last_not_of cannot fail here, because the text holds a non-space at first.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string AsciiLower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = LowerAscii(c);
    return out;
}

std::string AsciiUpper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = UpperAscii(c);
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

std::size_t FindNoCase(std::string_view text, std::string_view what, std::size_t from)
{
    // The size check is written as a subtraction so that from plus what's size cannot overflow. A
    // from past the end gives npos.
    if (from > text.size() || what.size() > text.size() - from)
        return std::string_view::npos;
    // An empty pattern matches at from itself.
    if (what.empty())
        return from;
    const char first = LowerAscii(what[0]);
    // Comparing against both cases of the first byte skips most positions before the full
    // EqualsNoCase call.
    const char firstUpper = UpperAscii(what[0]);
    const std::string_view rest = what.substr(1);
    const std::size_t last = text.size() - what.size();
    for (std::size_t i = from; i <= last; ++i) {
        if (text[i] != first && text[i] != firstUpper)
            continue;
        if (EqualsNoCase(text.substr(i + 1, rest.size()), rest))
            return i;
    }
    return std::string_view::npos;
}

std::string ReplaceNoCase(std::string_view text, std::string_view what, std::string_view with)
{
    return ReplaceEvery(text, what.size(), with, [&](std::size_t from) { return FindNoCase(text, what, from); });
}

std::string ReplaceAllExact(std::string_view text, std::string_view what, std::string_view with)
{
    return ReplaceEvery(text, what.size(), with, [&](std::size_t from) { return text.find(what, from); });
}

std::int64_t IntegerValue(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    unsigned base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i < text.size() && text[i] == '%') {
        base = 2;
        ++i;
    }
    // Unsigned arithmetic: a value too large for 64 bits wraps instead of overflowing.
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const int digit = HexDigitValue(text[i]);
        // A digit outside the base stops reading. For example, "%102" reads the binary digits 1
        // and 0 and gives 2.
        if (digit < 0 || static_cast<unsigned>(digit) >= base)
            break;
        value = value * base + static_cast<unsigned>(digit);
    }
    // Negation happens in unsigned arithmetic before the cast back, so "-5" becomes 2^64 - 5,
    // which converts to -5.
    if (negative)
        value = 0 - value;
    return static_cast<std::int64_t>(value);
}

} // namespace platform
