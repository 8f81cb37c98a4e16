#include "platform/regex.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace {

std::vector<std::string> AllTexts(const Regex& re, std::string_view subject) {
    std::vector<std::string> texts;
    for (const RegexMatch& m : RegexFindAll(re, subject))
        texts.emplace_back(m.Group(subject, 0));
    return texts;
}

} // namespace

TEST(Regex, OptionBitsChangeWhatMatches) {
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
        ASSERT_TRUE(re.Valid()) << c.pattern << ": " << re.Error();
        EXPECT_EQ(RegexFindFirst(re, c.subject).has_value(), c.matches) << c.pattern << " on " << c.subject;
    }
}

TEST(Regex, UngreedyInvertsQuantifiers) {
    const std::string s = "<b>x</b><b>y</b>";
    EXPECT_EQ(AllTexts(Regex("<b>.*</b>"), s), std::vector<std::string>{s});
    EXPECT_EQ(AllTexts(Regex("<b>.*</b>", RegexUngreedy), s), (std::vector<std::string>{"<b>x</b>", "<b>y</b>"}));
    EXPECT_EQ(AllTexts(Regex("(?iU)<(script|style)>.*</\\1>", RegexDotAll), "<STYLE>a</STYLE>b<style>c</style>"),
              (std::vector<std::string>{"<STYLE>a</STYLE>", "<style>c</style>"}));
}

TEST(Regex, NamedGroupsAndOffsets) {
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
    EXPECT_EQ(m->start(), 4u);

    auto second = RegexFindFirst(re, s, m->end());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Group(s, 1), "http://b.example/");
    EXPECT_EQ(second->groups[2].start, RegexMatch::npos); // did not take part
    EXPECT_EQ(second->Group(s, 2), "");
    EXPECT_EQ(second->Group(s, 9), "");
    EXPECT_FALSE(RegexFindFirst(re, s, second->end()));
    EXPECT_FALSE(RegexFindFirst(re, s, s.size() + 1));
}

TEST(Regex, AllMatchesDoNotOverlapAndEmptyMatchesAdvanceOneCharacter) {
    EXPECT_EQ(AllTexts(Regex("aa"), "aaaaa"), (std::vector<std::string>{"aa", "aa"}));
    const std::string s = "\xC3\xA9x\xE2\x82\xAC"; // é x €
    auto empties = RegexFindAll(Regex("y*"), s);
    ASSERT_EQ(empties.size(), 4u); // before each of the three characters and at the end
    EXPECT_EQ(empties[1].start(), 2u);
    EXPECT_EQ(empties[2].start(), 3u);
    EXPECT_EQ(empties[3].start(), 6u);
    EXPECT_EQ(RegexReplaceAll(Regex("x*"), "axb", "-"), "-a--b-");
}

TEST(Regex, ReplaceAllIsLiteralAndCounts) {
    std::size_t count = 99;
    EXPECT_EQ(RegexReplaceAll(Regex("(\\d+)"), "a1b22c333", "[$1\\1]", &count), "a[$1\\1]b[$1\\1]c[$1\\1]");
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(RegexReplaceAll(Regex("z"), "abc", "y", &count), "abc");
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(RegexReplaceAll(Regex("\\s+class=[^>]*", RegexDotAll | RegexExtended | RegexNewlineAnyCrlf),
                              "<p class=\"x\" id=\"y\">t</p>", ""),
              "<p>t</p>");
    EXPECT_EQ(RegexReplaceAll(Regex("^"), "", "start"), "start");
}

TEST(Regex, InvalidPatternIsReportedNotThrown) {
    Regex re("(abc", 0);
    EXPECT_FALSE(re.Valid());
    EXPECT_NE(re.Error().find("offset"), std::string::npos) << re.Error();
    EXPECT_EQ(re.GroupNumber("x"), -1);
    EXPECT_FALSE(RegexFindFirst(re, "abc"));
    EXPECT_TRUE(RegexFindAll(re, "abc").empty());
    std::size_t count = 7;
    EXPECT_EQ(RegexReplaceAll(re, "(abc", "x", &count), "(abc");
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(Regex("\xFF").Valid()); // a pattern that is not UTF-8
    EXPECT_FALSE(Regex("a\\C").Valid()); // one byte of a character: could cut a sequence
    EXPECT_FALSE(Regex().Valid());
}

TEST(Regex, MoveKeepsTheCompiledPattern) {
    Regex a("b+");
    Regex b = std::move(a);
    EXPECT_TRUE(b.Valid());
    Regex c;
    c = std::move(b);
    EXPECT_EQ(RegexReplaceAll(c, "abbbc", "B"), "aBc");
}

TEST(Regex, CatastrophicBacktrackingEndsAsNoMatch) {
    // Exponential in the subject's length: without a limit this runs for ages.
    const std::string subject = std::string(64, 'a') + "!";
    for (std::uint32_t options : {0u, static_cast<std::uint32_t>(RegexDotAll | RegexExtended)}) {
        Regex re("^(a+)+$", options);
        ASSERT_TRUE(re.Valid());
        EXPECT_FALSE(RegexFindFirst(re, subject));
        EXPECT_TRUE(RegexFindAll(re, subject).empty());
        std::size_t count = 1;
        EXPECT_EQ(RegexReplaceAll(re, subject, "x", &count), subject);
        EXPECT_EQ(count, 0u);
    }
    Regex nested("(?:(?:a|aa)*)*b");
    EXPECT_FALSE(RegexFindFirst(nested, std::string(64, 'a')));
}

TEST(Regex, LongSubjectsStillMatch) {
    // A lazy group repeated once per character keeps backtracking state for each one.
    std::string page = "<div>";
    for (int i = 0; i < 25000; ++i)
        page += "line of text\n";
    page += "</div>tail";
    Regex lazyGroup("<div>(.|\\n)*?</div>");
    auto m = RegexFindFirst(lazyGroup, page);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->end(), page.size() - 4);

    std::string big;
    for (int i = 0; i < 8; ++i)
        big += page;
    std::size_t count = 0;
    EXPECT_EQ(RegexReplaceAll(Regex("<div>.*?</div>", RegexDotAll), big, "", &count), "tailtailtailtailtailtailtailtail");
    EXPECT_EQ(count, 8u);
}

TEST(Regex, OneCompiledPatternSharedByManyThreads) {
    Regex re("<(?<tag>[a-z]+)[^>]*>", RegexCaseless);
    Regex small("b");
    ASSERT_TRUE(re.Valid());
    std::string page;
    for (int i = 0; i < 200; ++i)
        page += "<P class=x>word <b>bold</b> more</P>\n";
    const std::string expected = RegexReplaceAll(re, page, "");
    const std::size_t smallCount = RegexFindAll(small, page).size();
    std::vector<int> failures(10, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 10; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 100; ++i) {
                // Alternate patterns of different capture counts to exercise per-thread match data.
                if (RegexReplaceAll(re, page, "") != expected || RegexFindAll(small, page).size() != smallCount)
                    ++failures[t];
                auto m = RegexFindFirst(re, page, 5);
                if (!m || m->Group(page, static_cast<std::size_t>(re.GroupNumber("tag"))) != "b")
                    ++failures[t];
            }
        });
    }
    for (auto& th : threads)
        th.join();
    for (int f : failures)
        EXPECT_EQ(f, 0);
}

namespace {

// Up to `most` pieces picked at random and joined.
std::string RandomText(std::mt19937& rng, const std::vector<std::string>& pieces, int most)
{
    std::string text;
    for (int n = std::uniform_int_distribution<int>(0, most)(rng); n > 0; --n)
        text += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(rng)];
    return text;
}

} // namespace

// The bounded search skips start positions and makes loops possessive only where that cannot
// change a match: on markup made of the shapes that it skips over, it finds exactly what the
// plain search finds, groups included.
TEST(Regex, BoundedSearchFindsWhatThePlainSearchFinds) {
    constexpr std::uint32_t kStep = RegexDotAll | RegexExtended | RegexNewlineAnyCrlf;
    struct Pattern {
        const char* text;
        std::uint32_t options;
    };
    const Pattern patterns[] = {
        {R"(<script\b[^<]*(?:(?!<\/script>)<[^<]*)*<\/script>)", kStep},
        {R"(\s+class=[^>]*|\s+align=[^ >]*|\s+width=[^ >]*|\s+valign=[^ >]*|\s+style='+[^']*'|</?span+\s+[^>]*>|</span>|&nbsp;|<p></p>|\s+border=[^ >]*|\s+cellpadding=[^ >]*|\s+cellspacing=[^ >]*)", kStep},
        {R"((\<script)\s*[^\>]*\>([^\<]*\<\/script>))", kStep},
        {R"(<!DOCTYPE[^>]*>)", kStep},
        {R"(\<head.+\/head\>)", kStep},
        {R"(<(|\/)(script|object|applet|embbed|frameset|iframe|form|textarea|input|button|ins|time|img|a)(\s+.*?)?\/?>)", kStep},
        {R"( style="[^""] * ")", kStep},
        {R"( style='[^""]*')", kStep},
        {R"( \s+class=[^ >]*)", kStep},
        {R"(<[^/>]+>[ \n\r\t]*</[^>]+>)", kStep},
        {R"(<!--[^>]*-->)", kStep},
        {R"((?iU)<(script|style)>.*</\1>)", kStep},
        {R"(<(?:[^>=]|='[^']*'|="[^"]*"|=[^'"][^\s>]*)*>)", kStep},
        {R"(<\/?(?!h1)(?!p)(?!b)(?!i)(?!z)\w*\b[^>]*>)", kStep},
        {R"(<a *href(.*?)<\/a>)", RegexCaseless | RegexMultiline | RegexDotAll},
        // Shapes the plan reader handles beyond the program's own patterns.
        {R"(\s*[^>]*>x|a*b*c)", 0},
        {R"((ab|a)(?:[^<]|<b)*>\1)", 0},
        {R"((?<=a)<[^>]*>|b+\b)", RegexCaseless},
        {R"(<(x|yz)[^;]+;)", RegexUngreedy},
        {R"(<[^>]*+>|<)", 0},
        // Caseless "s" and "k" also match U+017F and U+212A; "xx" ignores blanks in classes.
        {R"(<[^s]*>)", RegexCaseless},
        {R"(<[^k]*>)", RegexCaseless},
        {R"(s[^;]*;|<[^>]*>)", RegexCaseless},
        {R"((?xx)<[<a ]*>)", 0},
    };
    const std::vector<std::string> pieces = {
        "<", "<<<", ">", "=\"", "='", "\"", "'", "=", "=a", "<!--", "-->", "--", "<script>", "</script>", "<script",
        "<style>", "</STYLE>", "<STYLE>", "   ", "\t\n", " ", "<span ", "</span>", "<p></p>", "&nbsp;", " class=x",
        " style='", " style=\"", "<a ", "<a href=\"h\">", "</a>", "</A>", "<!DOCTYPE", "<head>", "/head>", "<b>",
        "</b>", "<img ", "/>", "x", "ab", "a", "b", "c", "yz", ";", "word", "\xC3\xA9", "<h1>", "<i>",
        "\xC5\xBF", "\xE2\x84\xAA", "<\xC5\xBF" "cript>", "</\xC5\xBF" "tyle>", "a ", "stop;"};
    std::mt19937 rng(7);
    for (const Pattern& p : patterns) {
        const Regex bounded(p.text, p.options), plain(p.text, p.options | RegexPlain);
        ASSERT_TRUE(bounded.Valid()) << p.text;
        for (int round = 0; round < 1500; ++round) {
            const std::string subject = RandomText(rng, pieces, 40);
            bool boundedFailed = true, plainFailed = true;
            const auto got = RegexFindAll(bounded, subject, &boundedFailed);
            const auto want = RegexFindAll(plain, subject, &plainFailed);
            ASSERT_FALSE(plainFailed);
            ASSERT_FALSE(boundedFailed) << p.text << " on " << subject;
            ASSERT_EQ(got.size(), want.size()) << p.text << " on " << subject;
            for (std::size_t i = 0; i < got.size(); ++i)
                for (std::size_t g = 0; g < want[i].groups.size(); ++g) {
                    ASSERT_EQ(got[i].groups[g].start, want[i].groups[g].start) << p.text << " on " << subject;
                    ASSERT_EQ(got[i].groups[g].end, want[i].groups[g].end) << p.text << " on " << subject;
                }
            const auto first = RegexFindFirst(bounded, subject, subject.size() / 2);
            const auto firstPlain = RegexFindFirst(plain, subject, subject.size() / 2);
            ASSERT_EQ(first.has_value(), firstPlain.has_value()) << p.text << " on " << subject;
            if (first) {
                ASSERT_EQ(first->start(), firstPlain->start());
            }
        }
    }
}

// Attempts that each need more than kRegexAttemptUnits are charged to the search's budget:
// a few of them are allowed, many stop the search as failed, whatever the machine. The plain
// search, limited per attempt only, finishes both.
TEST(Regex, BudgetStopsManyCostlyAttempts) {
    // Every split of the run of "a" into "a" and "aa" is tried before ";" fails the attempt.
    const Regex pattern("<(?:a|aa)*>");
    const Regex plain("<(?:a|aa)*>", RegexPlain);
    const std::string costly = "<" + std::string(22, 'a') + ";";
    for (int attempts : {3, 2000}) {
        std::string s;
        for (int i = 0; i < attempts; ++i)
            s += costly;
        s += "<>";
        bool failed = true;
        const auto want = RegexFindAll(plain, s, &failed);
        ASSERT_FALSE(failed);
        ASSERT_EQ(want.size(), 1u);
        const auto got = RegexFindAll(pattern, s, &failed);
        EXPECT_EQ(failed, attempts > 3) << attempts;
        if (!failed) {
            EXPECT_EQ(got.size(), 1u);
        }
    }
}

// A tag far longer than the small JIT stack holds: the search takes a large stack for itself
// and matches as the plain search does.
TEST(Regex, DeepMatchGetsALargeStackForItsSearch) {
    const Regex tag(R"(<(?:[^>=]|='[^']*'|="[^"]*"|=[^'"][^\s>]*)*>)", RegexDotAll | RegexExtended);
    const std::string subject = "x<" + std::string(400'000, 'a') + ">y<b>";
    bool failed = true;
    const auto all = RegexFindAll(tag, subject, &failed);
    EXPECT_FALSE(failed);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].start(), 1u);
    EXPECT_EQ(all[0].end(), subject.size() - 4);
}
