/*
 * Tests the UTF-8 helpers: repair and validity, a stream decoder that holds unfinished sequences
 * between chunks, and counting and cutting by characters. It also covers code point encoding and
 * byte-wise text functions that trim blanks and fold ASCII case only, plus parsing an integer from
 * text. R is the three-byte replacement character that every invalid part turns into.
 */
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace platform;

namespace {
const std::string R = "\xEF\xBF\xBD"; // U+FFFD
}

// A well-begun but truncated sequence becomes one R. Bytes that can never begin or continue a
// valid sequence (overlong leads, surrogates, values above U+10FFFF, FF and FE) become one R each.
// NUL is valid and kept.
TEST(Utf8, RepairReplacesEachMaximalInvalidSubpart)
{
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"plain ascii", "plain ascii"},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"a\x80"
         "b",
         "a" + R + "b"},                     // lone continuation byte
        {"\xC0\xAF", R + R},                 // overlong lead: each byte alone
        {"\xE0\x80\x80", R + R + R},         // overlong three-byte form
        {"\xED\xA0\x80", R + R + R},         // surrogate
        {"\xF4\x90\x80\x80", R + R + R + R}, // above U+10FFFF
        {"\xF5\x80", R + R},
        {"\xE2\x82"
         "x",
         R + "x"},           // truncated sequence is one subpart
        {"\xF0\x9F\x98", R}, // truncated at the end
        {"\xF0\x9F\x98\xF0\x9F\x98\x80", R + "\xF0\x9F\x98\x80"},
        {"\xE2\x82\xC3\xA9", R + "\xC3\xA9"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"\xFF\xFE", R + R},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RepairUtf8(c.in), c.out) << testing::PrintToString(c.in);
        EXPECT_TRUE(IsValidUtf8(RepairUtf8(c.in)));
        // Input counts as valid exactly when repair would leave it unchanged.
        EXPECT_EQ(IsValidUtf8(c.in), c.in == c.out);
    }
}

TEST(Utf8, StreamDecoderCompletesSequencesAcrossChunks)
{
    const std::string text =
        "a\xC3\xA9"
        "b\xE2\x82\xAC"
        "c\xF0\x9F\x98\x80"
        "d";
    // Every way of cutting the text into two chunks gives the text back unchanged.
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        Utf8StreamDecoder d;
        std::string out = d.Feed(text.substr(0, cut));
        // The first chunk's output must already be valid, so the decoder holds back any partial
        // sequence at the cut instead of passing it through.
        EXPECT_TRUE(IsValidUtf8(out));
        out += d.Feed(text.substr(cut));
        EXPECT_EQ(out, text) << "cut at " << cut;
    }
    // One byte at a time.
    Utf8StreamDecoder d;
    std::string out;
    for (char c : text)
        out += d.Feed(std::string(1, c));
    EXPECT_EQ(out, text);

    // A sequence that no later byte can complete is repaired at once; a cut-off one is held
    // until a byte comes that cannot continue it.
    Utf8StreamDecoder e;
    // ED A0 can only lead to a surrogate, so both bytes are repaired at once.
    EXPECT_EQ(e.Feed("x\xED\xA0"), "x" + R + R);
    // E2 82 could still be completed, so it is held back. The newline later turns it into a single
    // R.
    EXPECT_EQ(e.Feed("y\xE2\x82"), "y");
    EXPECT_EQ(e.Feed("\n"), R + "\n");
}

TEST(Utf8, CountingAndCuttingNeverSplitASequence)
{
    const std::string s = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z"; // a é € 😀 z
    // Five characters in eleven bytes. Counts and positions below are in characters, while results
    // are whole byte sequences.
    EXPECT_EQ(CharCount(s), 5u);
    EXPECT_EQ(CharCount(""), 0u);
    EXPECT_EQ(LeftChars(s, 2), "a\xC3\xA9");
    EXPECT_EQ(LeftChars(s, 0), "");
    EXPECT_EQ(LeftChars(s, 99), s);
    EXPECT_EQ(RightChars(s, 2), "\xF0\x9F\x98\x80z");
    EXPECT_EQ(RightChars(s, 99), s);
    EXPECT_EQ(RightChars(s, 0), "");
    EXPECT_EQ(MidChars(s, 1, 2), "\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(MidChars(s, 3), "\xF0\x9F\x98\x80z");
    // A start past the last character gives an empty result. ByteOffsetOfChar caps at the size,
    // and character 3, the emoji, begins at byte 6.
    EXPECT_EQ(MidChars(s, 9, 1), "");
    EXPECT_EQ(ByteOffsetOfChar(s, 3), 6u);
    EXPECT_EQ(ByteOffsetOfChar(s, 5), s.size());
    EXPECT_EQ(ByteOffsetOfChar(s, 50), s.size());
}

TEST(Utf8, AppendEncodesEveryRange)
{
    std::string out;
    for (char32_t cp : {U'A', U'\u00E9', U'\u20AC', U'\U0001F600'})
        AppendUtf8(out, cp);
    EXPECT_EQ(out, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    std::string bad;
    // A surrogate and a value above U+10FFFF are each written as R.
    AppendUtf8(bad, 0xD800);
    AppendUtf8(bad, 0x110000);
    EXPECT_EQ(bad, R + R);
}

TEST(Utf8, TrimRemovesOnlyBlanks)
{
    // Only plain spaces are trimmed, so tabs and a no-break space stay.
    EXPECT_EQ(TrimSpaces("  key = value  "), "key = value");
    EXPECT_EQ(TrimSpaces("\t x \t"), "\t x \t");
    EXPECT_EQ(TrimSpaces("    "), "");
    EXPECT_EQ(TrimSpaces(""), "");
    EXPECT_EQ(TrimSpaces("\xC2\xA0"
                         "x "),
              "\xC2\xA0"
              "x"); // no-break space stays
}

TEST(Utf8, CaseInsensitiveHelpersFoldAsciiOnly)
{
    EXPECT_EQ(AsciiLower("AbC\xC3\x89"), "abc\xC3\x89");
    EXPECT_EQ(AsciiUpper("aBc\xC3\xA9"), "ABC\xC3\xA9");
    EXPECT_TRUE(EqualsNoCase("HTTP://", "http://"));
    EXPECT_FALSE(EqualsNoCase("\xC3\x89", "\xC3\xA9"));
    EXPECT_TRUE(StartsWithNoCase("HTTPS://x", "https://"));
    EXPECT_FALSE(StartsWithNoCase("http", "https"));
    // The results are byte offsets. Searching from 2 finds the second "BC" at 4, and a needle
    // longer than the text or a start past the end gives npos.
    EXPECT_EQ(FindNoCase("abcABC", "Bc"), 1u);
    EXPECT_EQ(FindNoCase("abcABC", "Bc", 2), 4u);
    EXPECT_EQ(FindNoCase("abc", "abcd"), std::string_view::npos);
    EXPECT_EQ(FindNoCase("abc", "c", 9), std::string_view::npos);
}

TEST(Utf8, ReplaceNoCaseInsertsAsWrittenAndScansOn)
{
    EXPECT_EQ(ReplaceNoCase("<P>one</p><p>", "<p>", "<p>"), "<p>one</p><p>");
    EXPECT_EQ(ReplaceNoCase("<A href", "<a ", "<z "), "<z href");
    EXPECT_EQ(ReplaceNoCase("aAaA", "aa", "a"), "aa"); // the inserted text is not searched again
    EXPECT_EQ(ReplaceNoCase("abc", "", "x"), "abc");
    // Only the lower-case é matches, since the ASCII-only fold leaves the bytes of É and é apart.
    EXPECT_EQ(ReplaceNoCase("\xC3\x89t\xC3\xA9", "\xC3\xA9", "e"), "\xC3\x89te");
    EXPECT_EQ(ReplaceAllExact(" >a >>", " >", ">"), ">a>>");
    // ReplaceAllExact is case-sensitive and also resumes after each replacement. In "a/././b" the
    // first "/./" is replaced and its last slash is not used again, which leaves "a/./b".
    EXPECT_EQ(ReplaceAllExact("a/././b", "/./", "/"), "a/./b");
    EXPECT_EQ(ReplaceAllExact("Aa", "a", "b"), "Ab");
    EXPECT_EQ(ReplaceAllExact("abc", "", "x"), "abc");
}

// IntegerValue skips leading spaces and tabs but not a newline. It then reads one optional sign
// directly before the digits, with $ for hex or % for binary, and stops at the first character
// that does not fit. No digits gives 0, and "0x" is no prefix. "%102" stops at 2, giving binary
// 10, which is 2. Overflow wraps in 64 bits, so 2^64 + 1 reads as 1.
TEST(Utf8, IntegerValueOfText)
{
    struct Case {
        const char* text;
        std::int64_t value;
    };
    const Case cases[] = {
        {"12abc", 12},
        {"$1F", 31},
        {"$ff", 255},
        {"%101", 5},
        {"%102", 2},
        {"", 0},
        {"word", 0},
        {"METODO", 0},
        {" \t 42", 42},
        {"  -7", -7},
        {"+8", 8},
        {"-$10", -16},
        {"- 5", 0},
        {"+-5", 0},
        {"$", 0},
        {"$G", 0},
        {"0x10", 0},
        {"255", 255},
        {"256", 256},
        {"1 2", 1},
        {"\n5", 0},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"18446744073709551617", 1}, // wraps as 64-bit
        {"$FFFFFFFFFFFFFFFF", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IntegerValue(c.text), c.value) << '"' << c.text << '"';
}
