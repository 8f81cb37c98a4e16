/*
 * Checks the text helpers against tables of inputs and expected results. It covers ExtractBetween
 * with its case option and edge cases, CountTextStats with its word, line-feed and character
 * counts, and CountWords with its mode string. FindText is compared with std::string_view::find
 * over many seeded random strings. Each failing check prints the inputs of its row.
 */
#include "extract/find_text.h"
#include "extract/text_helpers.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using extract::CountTextStats;
using extract::CountWords;
using extract::ExtractBetween;
using extract::TextStats;

// One ExtractBetween case: the text, the two markers, whether case is ignored, and the text
// expected back, where an empty string stands for no match.
struct BetweenRow {
    std::string text, start, end;
    bool ignoreCase;
    std::string expected;
};

TEST(ExtractBetween, Table)
{
    // Any empty marker or empty text gives an empty result, and only the first start marker and
    // the first end marker behind it count. "a-b-c" gives an empty result even though "b" lies
    // between "a-" and the next "-".
    const BetweenRow rows[] = {
        {"a<title>Hi</title>b", "<title>", "</title>", false, "Hi"},
        {"<title>Hi</title>", "<title>", "</title>", false, "Hi"},
        {"<TITLE>Hi</TITLE>", "<title>", "</title>", false, ""},
        {"<TITLE>Hi</TITLE>", "<title>", "</title>", true, "Hi"},
        {"x<h1>A</h1><h1>B</h1>", "<h1>", "</h1>", false, "A"},
        {"<title>no end", "<title>", "</title>", false, ""},
        {"<p></p>", "<p>", "</p>", false, ""},
        {"a-b-c", "a-", "-", false, ""},
        // The start marker twice before the end: from behind the first one, the second included.
        {"[a[b]", "[", "]", false, "a[b"},
        // The end marker only before the start marker.
        {"]x[y", "[", "]", false, ""},
        {"", "<p>", "</p>", false, ""},
        {"<p>x</p>", "", "</p>", false, ""},
        {"<p>x</p>", "<p>", "", false, ""},
        // Multi-byte text between and around the markers stays whole.
        {"é<b>ñandú €</b>ü", "<b>", "</b>", false, "ñandú €"},
        {"<B>Ça</b>", "<b>", "</B>", true, "Ça"},
    };
    // The streamed inputs name the failing row, which EXPECT_EQ alone would not show.
    for (const BetweenRow& r : rows)
        EXPECT_EQ(ExtractBetween(r.text, r.start, r.end, r.ignoreCase), r.expected)
            << r.text << " | " << r.start << " | " << r.end;
}

struct StatsRow {
    std::string text;
    std::int32_t words, lines, characters;
};

TEST(CountTextStats, Table)
{
    // The rows fit this reading: a word is counted where a non-blank character is followed by a
    // space or a line feed, so "one two" gives 1 and a tab belongs to a word. Lines count line
    // feeds, and characters count code points, not bytes.
    const StatsRow rows[] = {
        {"one two", 1, 0, 7},
        {"one two\n", 2, 1, 8},
        {"  one   two  ", 2, 0, 13},
        {"one\r\ntwo\r\n", 2, 2, 10},
        {"a\tb c", 1, 0, 5},
        {"", 0, 0, 0},
        {"\t\t ", 1, 0, 3},
        {"\t\t", 0, 0, 2},
        // Characters are Unicode characters; a non-breaking space is part of a word.
        {"añejo 日本 😀 ", 3, 0, 11},
        {"a\xC2\xA0"
         "b c",
         1, 0, 5},
    };
    for (const StatsRow& r : rows) {
        // A new TextStats for each row, so the check does not depend on whether CountTextStats
        // clears earlier counts.
        TextStats s;
        CountTextStats(r.text, s);
        EXPECT_EQ(s.words, r.words) << r.text;
        EXPECT_EQ(s.lines, r.lines) << r.text;
        EXPECT_EQ(s.characters, r.characters) << r.text;
    }
}

// Only the exact mode "w" gives the word count; "W", "ww" and the empty string all give the
// character count, 7 for "one two".
TEST(CountWords, ModeIsExactlyLowerCaseW)
{
    EXPECT_EQ(CountWords("one two", "w"), 1);
    // The trailing space lets "two" count as well, giving 2.
    EXPECT_EQ(CountWords("one two ", "w"), 2);
    EXPECT_EQ(CountWords("one two", "c"), 7);
    EXPECT_EQ(CountWords("one two", "W"), 7);
    EXPECT_EQ(CountWords("one two", ""), 7);
    EXPECT_EQ(CountWords("one two", "ww"), 7);
    EXPECT_EQ(CountWords("", "w"), 0);
}

TEST(FindText, AgreesWithPlainSearch)
{
    // A fixed seed makes the 20000 rounds the same on every run, so a failure can be replayed.
    std::mt19937 rng(3);
    // Bytes are drawn one at a time, so the two bytes of the multi-byte character also turn up
    // alone or in the wrong order.
    const std::string alphabet = " e-\"<>aZ\xC3\xA9";
    // Returns 0 to most bytes from the alphabet; length 0 covers an empty text and an empty search
    // string.
    auto random = [&](std::size_t most) {
        std::string s(rng() % (most + 1), ' ');
        for (char& c : s)
            c = alphabet[rng() % alphabet.size()];
        return s;
    };
    for (int round = 0; round < 20000; ++round) {
        const std::string text = random(40);
        const std::string what = random(5);
        // Offsets run to one past the end; there find gives npos, except for an empty search
        // string at exactly size.
        for (std::size_t from = 0; from <= text.size() + 1; ++from)
            ASSERT_EQ(extract::FindText(text, what, from), std::string_view(text).find(what, from))
                << "[" << text << "] [" << what << "] " << from;
    }
}

} // namespace
