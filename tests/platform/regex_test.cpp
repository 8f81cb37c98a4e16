/*
 * Exercises the regex wrapper through its free functions RegexFindFirst, RegexFindAll and
 * RegexReplaceAllTo over a compiled Regex. The cases cover option bits, named groups and byte
 * offsets, and how empty matches step over whole UTF-8 characters. They also cover literal
 * replacement, invalid patterns, backtracking and depth limits, and one compiled pattern shared by
 * many threads. The two helpers turn results into plain texts so that each case can compare whole
 * vectors or strings. Replaced also checks that a replace with no match leaves the output string
 * as it was.
 */
#include "platform/regex.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace {

// Collects group 0 of every match in order. A match is read back against the subject it came from,
// since Group takes the subject again and the match carries offsets such as start() and end().
std::vector<std::string> AllTexts(const Regex& re, std::string_view subject)
{
    std::vector<std::string> texts;
    for (const RegexMatch& m : RegexFindAll(re, subject))
        texts.emplace_back(m.Group(subject, 0));
    return texts;
}

// The subject with every match replaced; `count` receives the number of matches.
std::string Replaced(const Regex& re, std::string_view subject, std::string_view replacement,
                     std::size_t* count = nullptr)
{
    // The sentinel shows whether RegexReplaceAllTo wrote to out. When it reports zero matches, out
    // must still hold the sentinel, and the caller gets the subject itself instead.
    std::string out = "(not written)";
    const std::size_t n = RegexReplaceAllTo(re, subject, replacement, out);
    if (count)
        *count = n;
    if (n > 0)
        return out;
    EXPECT_EQ(out, "(not written)") << "an unchanged text is not copied";
    return std::string(subject);
}

} // namespace

// Each case compiles once and only asks whether any match exists. The Extended rows show that
// blanks are dropped outside a class but kept inside one. The CR rows show that a lone \r ends a
// line only with RegexNewlineAnyCrlf. The "^.$" row matching two bytes shows that the engine
// counts UTF-8 characters.
TEST(Regex, OptionBitsChangeWhatMatches)
{
    struct Case {
        const char* pattern;
        std::uint32_t options;
        const char* subject;
        bool matches;
    };
    const Case cases[] = {
        {"abc", 0, "xABCx", false},
        {"abc", RegexCaseless, "xABCx", true},
        {"^b", 0, "a\nb", false},
        {"^b", RegexMultiline, "a\nb", true},
        {"a.b", 0, "a\nb", false},
        {"a.b", RegexDotAll, "a\nb", true},
        {"a b", 0, "ab", false},
        {"a b", RegexExtended, "ab", true},
        {"a[ ]b", RegexExtended, "a b", true}, // blanks inside a class still count
        {"^b", RegexMultiline, "a\rb", false},
        {"^b", RegexMultiline | RegexNewlineAnyCrlf, "a\rb", true},
        {"a$", RegexMultiline | RegexNewlineAnyCrlf, "a\r\nb", true},
        // Word and digit classes are ASCII only.
        {"^\\w$", 0, "\xC3\xA9", false},
        {"^.$", 0, "\xC3\xA9", true}, // one character, not one byte
        {"^\\d$", 0, "\xD9\xA3", false},
    };
    for (const Case& c : cases) {
        Regex re(c.pattern, c.options);
        ASSERT_TRUE(re.Valid()) << c.pattern;
        EXPECT_EQ(RegexFindFirst(re, c.subject).has_value(), c.matches) << c.pattern << " on " << c.subject;
    }
}

// Without RegexUngreedy, .* runs to the last </b> and the whole string is one match. With it, each
// match stops at the first </b>. The inline (?iU) case shows the inline flags applied the same
// way, with tag names matched without regard to case.
TEST(Regex, UngreedyInvertsQuantifiers)
{
    const std::string s = "<b>x</b><b>y</b>";
    EXPECT_EQ(AllTexts(Regex("<b>.*</b>"), s), std::vector<std::string>{s});
    EXPECT_EQ(AllTexts(Regex("<b>.*</b>", RegexUngreedy), s), (std::vector<std::string>{"<b>x</b>", "<b>y</b>"}));
    EXPECT_EQ(AllTexts(Regex("(?iU)<(script|style)>.*</\\1>", RegexDotAll), "<STYLE>a</STYLE>b<style>c</style>"),
              (std::vector<std::string>{"<STYLE>a</STYLE>", "<style>c</style>"}));
}

// Group numbers follow the order of the named groups, and an unknown name gives -1.
TEST(Regex, NamedGroupsAndOffsets)
{
    Regex re("(?<url>https?://[^ ]+) (?<type>\\[[^\\]]+\\])?");
    ASSERT_TRUE(re.Valid());
    EXPECT_EQ(re.GroupNumber("url"), 1);
    EXPECT_EQ(re.GroupNumber("type"), 2);
    EXPECT_EQ(re.GroupNumber("missing"), -1);

    const std::string s = "get http://a.example/x [text/html] and http://b.example/ ";
    auto m = RegexFindFirst(re, s);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Group(s, 1), "http://a.example/x");
    EXPECT_EQ(m->Group(s, 2), "[text/html]");
    // start() is a byte offset: "get " is 4 bytes.
    EXPECT_EQ(m->start(), 4u);

    // Starting at the first match's end finds the later URL. Its optional type group did not take
    // part, which shows as npos in groups and as an empty Group, the same as a group number past
    // the pattern's count. A start past the subject's end gives no match.
    auto second = RegexFindFirst(re, s, m->end());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Group(s, 1), "http://b.example/");
    EXPECT_EQ(second->groups[2].start, RegexMatch::npos); // did not take part
    EXPECT_EQ(second->Group(s, 2), "");
    EXPECT_EQ(second->Group(s, 9), "");
    EXPECT_FALSE(RegexFindFirst(re, s, second->end()));
    EXPECT_FALSE(RegexFindFirst(re, s, s.size() + 1));
}

// Matches never overlap: "aaaaa" gives two "aa" and leaves the fifth a unmatched.
TEST(Regex, AllMatchesDoNotOverlapAndEmptyMatchesAdvanceOneCharacter)
{
    EXPECT_EQ(AllTexts(Regex("aa"), "aaaaa"), (std::vector<std::string>{"aa", "aa"}));
    const std::string s = "\xC3\xA9x\xE2\x82\xAC"; // é x €
    auto empties = RegexFindAll(Regex("y*"), s);
    // Every y* match is empty, so after each one the search moves on by a whole character. Since é
    // is two bytes and € is three, the starts are 0, 2, 3 and 6.
    ASSERT_EQ(empties.size(), 4u); // before each of the three characters and at the end
    EXPECT_EQ(empties[1].start(), 2u);
    EXPECT_EQ(empties[2].start(), 3u);
    EXPECT_EQ(empties[3].start(), 6u);
    // x* gives four matches in "axb": empty at 0, x at 1, empty at 2 right after that x, and empty
    // at the end. That makes four dashes.
    EXPECT_EQ(Replaced(Regex("x*"), "axb", "-"), "-a--b-");
    // A search from inside a character starts at the next one.
    const auto next = RegexFindFirst(Regex("."), s, 1);
    ASSERT_TRUE(next);
    // Offset 1 lies inside é, so the match begins at byte 2, where x starts.
    EXPECT_EQ(next->start(), 2u);
}

// The replacement is copied as written, so $1 and \1 are not group references. count is written
// even when nothing matches, so 99 and later 3 must both be overwritten.
TEST(Regex, ReplaceAllIsLiteralAndCounts)
{
    std::size_t count = 99;
    EXPECT_EQ(Replaced(Regex("(\\d+)"), "a1b22c333", "[$1\\1]", &count), "a[$1\\1]b[$1\\1]c[$1\\1]");
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(Replaced(Regex("z"), "abc", "y", &count), "abc");
    EXPECT_EQ(count, 0u);
    // [^>]* takes every attribute from the first blank after p up to >, so only the tag name and
    // its > remain.
    EXPECT_EQ(Replaced(Regex("\\s+class=[^>]*", RegexDotAll | RegexExtended | RegexNewlineAnyCrlf),
                       "<p class=\"x\" id=\"y\">t</p>", ""),
              "<p>t</p>");
    // An empty match in an empty subject still counts as one change, so the result is the
    // replacement alone.
    EXPECT_EQ(Replaced(Regex("^"), "", "start"), "start");
}

// A bad pattern gives an object for which every use is a miss: group lookups give -1, searches
// find nothing, and a replace counts zero and leaves the text unchanged. A pattern that is not
// UTF-8, one that uses \C, and a default-built Regex are all invalid.
TEST(Regex, InvalidPatternGivesAnInvalidRegexNotAThrow)
{
    Regex re("(abc", 0);
    EXPECT_FALSE(re.Valid());
    EXPECT_EQ(re.GroupNumber("x"), -1);
    EXPECT_FALSE(RegexFindFirst(re, "abc"));
    EXPECT_TRUE(RegexFindAll(re, "abc").empty());
    std::size_t count = 7;
    EXPECT_EQ(Replaced(re, "(abc", "x", &count), "(abc");
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(Regex("\xFF").Valid()); // a pattern that is not UTF-8
    EXPECT_FALSE(Regex("a\\C").Valid()); // one byte of a character: could cut a sequence
    EXPECT_FALSE(Regex().Valid());
}

// After a move construction and then a move assignment, the last object still holds the compiled
// b+. Replacing bbb with B shows this.
TEST(Regex, MoveKeepsTheCompiledPattern)
{
    Regex a("b+");
    Regex b = std::move(a);
    EXPECT_TRUE(b.Valid());
    Regex c;
    c = std::move(b);
    EXPECT_EQ(Replaced(c, "abbbc", "B"), "aBc");
}

// ^(a+)+$ on a run of a's that ends in ! backtracks through every way of splitting the run. The
// failed flag separates a search cut off by the limit from a plain miss. All three entry points
// report it, and a cut-off replace returns zero and leaves out untouched. The check runs without
// options and again with DotAll and Extended.
TEST(Regex, CatastrophicBacktrackingEndsAsNoMatch)
{
    // Exponential in the subject's length: without a limit this runs for ages.
    const std::string subject = std::string(64, 'a') + "!";
    for (std::uint32_t options : {0u, static_cast<std::uint32_t>(RegexDotAll | RegexExtended)}) {
        Regex re("^(a+)+$", options);
        ASSERT_TRUE(re.Valid());
        bool failed = false;
        EXPECT_FALSE(RegexFindFirst(re, subject, 0, &failed));
        EXPECT_TRUE(failed);
        // failed was true before this call, so the plain miss must write false into it rather than
        // leave it alone.
        EXPECT_FALSE(RegexFindFirst(re, "aaa!", 0, &failed)); // a plain miss is no failure
        EXPECT_FALSE(failed);
        EXPECT_TRUE(RegexFindAll(re, subject, &failed).empty());
        EXPECT_TRUE(failed);
        std::string out = "kept";
        failed = false;
        EXPECT_EQ(RegexReplaceAllTo(re, subject, "x", out, &failed), 0u);
        EXPECT_TRUE(failed);
        EXPECT_EQ(out, "kept");
    }
    // No b exists in this subject, so only the absence of a match is asserted, not whether the
    // limit was reached.
    Regex nested("(?:(?:a|aa)*)*b");
    EXPECT_FALSE(RegexFindFirst(nested, std::string(64, 'a')));
}

// The lazy (.|\n)*? crosses about 325000 bytes and must still stop at the first </div>. That point
// is four bytes before the end, where "tail" begins.
TEST(Regex, LongSubjectsStillMatch)
{
    // A lazy group repeated once per character keeps backtracking state for each one.
    std::string page = "<div>";
    for (int i = 0; i < 25000; ++i)
        page += "line of text\n";
    page += "</div>tail";
    Regex lazyGroup("<div>(.|\\n)*?</div>");
    auto m = RegexFindFirst(lazyGroup, page);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->end(), page.size() - 4);

    // The page is copied eight times and searched with DotAll. Each lazy match stops at its own
    // </div>, so only the eight tails remain.
    std::string big;
    for (int i = 0; i < 8; ++i)
        big += page;
    std::size_t count = 0;
    EXPECT_EQ(Replaced(Regex("<div>.*?</div>", RegexDotAll), big, "", &count), "tailtailtailtailtailtailtailtail");
    EXPECT_EQ(count, 8u);
}

// Ten threads each run 100 rounds over the same compiled patterns and compare the results with
// ones computed once on the main thread. Each thread counts mismatches only in its own slot of
// failures, so no slot is written by two threads.
TEST(Regex, OneCompiledPatternSharedByManyThreads)
{
    Regex re("<(?<tag>[a-z]+)[^>]*>", RegexCaseless);
    Regex small("b");
    // Deep enough that every search of it takes a JIT stack of its own.
    Regex deep("<(?:a|b)*>");
    const std::string deepTag = "<" + std::string(100'000, 'a') + ">";
    ASSERT_TRUE(re.Valid());
    std::string page;
    for (int i = 0; i < 200; ++i)
        page += "<P class=x>word <b>bold</b> more</P>\n";
    const std::string expected = Replaced(re, page, "");
    const std::size_t smallCount = RegexFindAll(small, page).size();
    std::vector<int> failures(10, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 10; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 100; ++i) {
                // Patterns of different capture counts: each search has match data of its own.
                std::string replaced;
                RegexReplaceAllTo(re, page, "", replaced);
                if (replaced != expected || RegexFindAll(small, page).size() != smallCount)
                    ++failures[t];
                // Offset 5 lies inside the first <P class=x>, so the first tag found is <b>, and
                // its tag group must read b.
                auto m = RegexFindFirst(re, page, 5);
                if (!m || m->Group(page, static_cast<std::size_t>(re.GroupNumber("tag"))) != "b")
                    ++failures[t];
                if (i % 10 == 0) {
                    // Run every tenth round, the deep search must match the whole 100002-byte tag.
                    const auto d = RegexFindFirst(deep, deepTag);
                    if (!d || d->end() != deepTag.size())
                        ++failures[t];
                }
            }
        });
    }
    for (auto& th : threads)
        th.join();
    for (int f : failures)
        EXPECT_EQ(f, 0);
}

// A tag far longer than PCRE2's default JIT stack holds: the search takes a large stack for
// itself and matches. One deeper than even that stack holds fails as no match.
TEST(Regex, DeepMatchGetsALargeStackForItsSearch)
{
    // The tag pattern's repeated alternation advances one character per turn. The 400000-character
    // tag is found from byte 1 up to the "y<b>" that follows it, and <b> is the second match.
    const Regex tag(R"(<(?:[^>=]|='[^']*'|="[^"]*"|=[^'"][^\s>]*)*>)", RegexDotAll | RegexExtended);
    const std::string subject = "x<" + std::string(400'000, 'a') + ">y<b>";
    bool failed = true;
    const auto all = RegexFindAll(tag, subject, &failed);
    EXPECT_FALSE(failed);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].start(), 1u);
    EXPECT_EQ(all[0].end(), subject.size() - 4);

    // 16 << 20 makes 16 MiB of a's. Here failed comes back true, which separates this result from
    // a tag that is simply absent.
    const std::string deeper = "<" + std::string(16 << 20, 'a') + ">";
    EXPECT_TRUE(RegexFindAll(tag, deeper, &failed).empty());
    EXPECT_TRUE(failed);
}
