// The exact searches of the chain's patterns against PCRE2's plain search: the matches of one
// pass, and the text after all passes, on markup built from the shapes each pattern reacts to.
#include "extract/chain_patterns.h"

#include "tests/support/chain/reference_chain.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using extract::ChainStep;
using extract::StepFlags;

// Fragments that RandomMarkup strings together: whole tags, tags cut in two (such as "<scr" and
// "ipt>"), attribute starts, entities, whitespace and multi-byte sequences. Together they give
// each pattern both full matches and near misses. Adjacent string literals such as "<\xC5\xBF"
// "cript>" join into one piece.
const char* const kPieces[] = {"<",
                               ">",
                               "/",
                               "=",
                               "'",
                               "\"",
                               " ",
                               "  ",
                               "\t",
                               "\n",
                               "\r",
                               "\v",
                               "x",
                               "a",
                               "n",
                               "-",
                               "\xC3\xA9",
                               "\xC5\xBF",
                               "\xE2\x84\xAA",
                               "<b>",
                               "</b>",
                               "<i>",
                               "</i>",
                               "<p>",
                               "</p>",
                               "<p></p>",
                               "<span ",
                               "<spann\t",
                               "<span>",
                               "</span>",
                               "&nbsp;",
                               "&nb",
                               "sp;",
                               " class=",
                               " class=\"c\"",
                               "class=",
                               " align=",
                               "width=x",
                               " valign=",
                               " style='",
                               "style=",
                               "style=\"",
                               "''",
                               " border=",
                               " cellpadding=1",
                               " cellspacing=",
                               "<script",
                               "<script>",
                               "</script>",
                               "<SCRIPT>",
                               "</Script>",
                               "<\xC5\xBF"
                               "cript>",
                               "</\xC5\xBF"
                               "cript>",
                               "<scr",
                               "ipt>",
                               "<style>",
                               "</style>",
                               "<STYLE>",
                               "<sty",
                               "le>",
                               "<scripts>",
                               "<style\n>",
                               "<!DOCTYPE",
                               "<!DOC",
                               "TYPE html>",
                               "<head>",
                               "<head",
                               "/head>",
                               "</head>",
                               "<a href=\"h\">",
                               "<A HREF=\"h\">",
                               "<ahref=1>",
                               "<a ",
                               "</a>",
                               "</A>",
                               "<z href=2>",
                               "</z>",
                               "<img ",
                               "<img>",
                               "<iframe ",
                               "<applet>",
                               "<applet",
                               "/>",
                               "<input/>",
                               " id=\"",
                               " url=\"",
                               " href=\"http",
                               " href=\"/r\"",
                               " target=\"",
                               " rel=\"",
                               "<!--",
                               "--",
                               "-->",
                               "<!-",
                               "<=a",
                               "=a",
                               "='",
                               "=\"",
                               "=>",
                               "= ",
                               "<h1>",
                               "<h9>",
                               "<strong>",
                               "<table>",
                               "<td>",
                               "<br/>",
                               "<a1>",
                               "_",
                               "<<",
                               ">>"};

// QUORVANE_CHAIN_SEED, when set, varies the random texts for a longer hunt by hand.
unsigned SeedForTests(unsigned fixed)
{
    // When the variable is unset, getenv returns null and the fixed seed is used, so runs repeat
    // exactly; a value strtoul cannot read as decimal yields 0 and also leaves the seed unchanged.
    const char* seed = std::getenv("QUORVANE_CHAIN_SEED");
    return seed ? fixed + static_cast<unsigned>(std::strtoul(seed, nullptr, 10)) : fixed;
}

// Text built from runs of pieces, so that nests and repeats turn up often.
std::string RandomMarkup(std::mt19937& rng, int most)
{
    // Each piece is equally likely, drawn by index over the whole table.
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kPieces) - 1);
    // A text holds 0 to most draws, so the empty text is among the cases.
    std::uniform_int_distribution<int> count(0, most), repeat(1, 4);
    std::string text;
    for (int n = count(rng); n > 0; --n) {
        const std::string piece = kPieces[pick(rng)];
        // Repeats are chosen in two steps. A first draw of 4 (one time in four) is followed by a
        // second draw of 1 to 4 copies; any other first draw gives one copy. For example, draws 4
        // then 3 append the piece three times.
        for (int r = repeat(rng) == 4 ? repeat(rng) : 1; r > 0; --r)
            text += piece;
    }
    return text;
}

// A step together with the flags it is built and compared under.
struct StepCase {
    ChainStep step;
    StepFlags flags;
};

// Each removal step appears once with default flags. ElementTags and KeepTags are then added under
// their flag combinations, 31 cases in all.
std::vector<StepCase> RemovalSteps()
{
    std::vector<StepCase> cases;
    for (const ChainStep s :
         {ChainStep::Attributes, ChainStep::Scripts, ChainStep::Doctype, ChainStep::Head, ChainStep::StyleDouble,
          ChainStep::StyleSingle, ChainStep::ClassDouble, ChainStep::ClassBare, ChainStep::IdDouble,
          ChainStep::UrlDouble, ChainStep::HrefDouble, ChainStep::TargetDouble, ChainStep::RelDouble,
          ChainStep::EmptyElement, ChainStep::Comment, ChainStep::ScriptOrStyle, ChainStep::AnyTag,
          ChainStep::WorkerScripts, ChainStep::WorkerStyles})
        cases.push_back({s, {}});
    // The three bits of i give each StepFlags combination once; for example, i = 5 gives {true,
    // false, true}. ElementTags is skipped whenever keepTables is set, so it gets four cases
    // against KeepTags' eight.
    for (int i = 0; i < 8; ++i) {
        const StepFlags f{bool(i & 4), bool(i & 2), bool(i & 1)};
        if (!f.keepTables)
            cases.push_back({ChainStep::ElementTags, f});
        cases.push_back({ChainStep::KeepTags, f});
    }
    return cases;
}

// Runs the step's own finder over a copy of the text without removing anything. Prepare must come
// before the first Find.
std::vector<extract::Span> ExactMatches(std::string text, ChainStep step, StepFlags flags)
{
    const auto finder = extract::MakeFinder(step, flags);
    extract::LiveText live(text);
    finder->Prepare(live);
    std::vector<extract::Span> out;
    extract::Span m;
    // Each search resumes at the end of the last match, so the spans never overlap and come in
    // left-to-right order, as in a global search.
    for (std::size_t from = 0; finder->Find(live, from, live.End(), m); from = m.end)
        out.push_back(m);
    return out;
}

// Runs every pass under the budget StepWork gives for this length. A budget overrun is recorded as
// a test failure, and the partly reduced text is still returned for comparison.
std::string Removed(std::string text, ChainStep step, StepFlags flags)
{
    EXPECT_TRUE(extract::RemovePasses(text, step, flags, extract::StepWork(text.size())));
    return text;
}

// Renders spans as half-open ranges, so a mismatch prints readably; for example, spans {0,3} and
// {5,9} give "[0,3)[5,9)".
std::string Shown(const std::vector<extract::Span>& spans)
{
    std::string s;
    for (const extract::Span& m : spans)
        s += "[" + std::to_string(m.start) + "," + std::to_string(m.end) + ")";
    return s;
}

// One pass: the same matches, at the same places.
TEST(ChainPatterns, OnePassFindsWhatThePlainSearchFinds)
{
    // Seed 19 unless the environment variable adds to it; the second test uses 23, so the two draw
    // different texts.
    std::mt19937 rng(SeedForTests(19));
    std::vector<StepCase> cases = RemovalSteps();
    // The link steps join only the one-pass comparison, not the removal loops below.
    cases.push_back({ChainStep::LinkA, {}});
    cases.push_back({ChainStep::LinkZ, {}});
    for (const StepCase& c : cases) {
        // The pattern's text is used only to label failure messages.
        const reference::StepPattern p = reference::PatternOf(c.step, c.flags);
        const platform::Regex& plain = reference::PlainPattern(c.step, c.flags);
        // An invalid plain pattern would make every comparison meaningless, so the case stops
        // here.
        ASSERT_TRUE(plain.Valid()) << p.text;
        int compared = 0;
        for (int round = 0; round < 3000; ++round) {
            const std::string text = RandomMarkup(rng, 24);
            // An empty result from the plain search skips the round instead of counting as a
            // mismatch.
            const auto want = reference::PlainMatches(text, plain);
            if (!want)
                continue;
            ++compared;
            ASSERT_EQ(Shown(ExactMatches(text, c.step, c.flags)), Shown(*want)) << p.text << " on " << text;
        }
        // At most 100 of the 3000 rounds may be skipped; otherwise the comparison has covered too
        // little.
        EXPECT_GT(compared, 2900) << p.text;
    }
}

// Every pass: the replace loop ends on the same text, nests of several levels included (the
// later passes look again only around the places the last pass joined).
TEST(ChainPatterns, AllPassesEndWhereThePlainLoopEnds)
{
    std::mt19937 rng(SeedForTests(23));
    for (const StepCase& c : RemovalSteps()) {
        const reference::StepPattern p = reference::PatternOf(c.step, c.flags);
        const platform::Regex& plain = reference::PlainPattern(c.step, c.flags);
        int compared = 0;
        for (int round = 0; round < 3000; ++round) {
            std::string text = RandomMarkup(rng, 16);
            // Two copies of a nest of the text itself: removals uncover matches level by level.
            if (round % 3 == 0) {
                const std::string left = RandomMarkup(rng, 3), right = RandomMarkup(rng, 3);
                std::string nest = RandomMarkup(rng, 4);
                for (int level = 0; level < 6; ++level)
                    nest = left + nest + right;
                text = nest + text + nest;
            }
            // Rounds where the plain loop gives no result are skipped, with the same threshold as
            // above.
            const auto want = reference::PlainRemovalLoop(text, plain);
            if (!want)
                continue;
            ++compared;
            ASSERT_EQ(Removed(text, c.step, c.flags), *want) << p.text << " on " << text;
        }
        EXPECT_GT(compared, 2900) << p.text;
    }
}

// Nests of known shapes, deep enough that the later passes work on a text full of holes.
TEST(ChainPatterns, DeepNestsOfEachShape)
{
    // Each shape's core is one match. Removing it joins the open and close around it into a new
    // match; for example, "&nb" + "&nbsp;" + "sp;" leaves "&nbsp;" once the core goes. So depth
    // levels need depth further removals.
    struct Nest {
        ChainStep step;
        const char *open, *core, *close;
    };
    const Nest nests[] = {
        {ChainStep::EmptyElement, "<b>", "<i></i>", "</b>"},
        {ChainStep::EmptyElement, "<b> \n", "<i>\t</i>", "</b>"},
        {ChainStep::Comment, "<!-", "<!--x-->", "-->"},
        {ChainStep::Attributes, "&nb", "&nbsp;", "sp;"},
        {ChainStep::Attributes, "<sp", "</span>", "an x>"},
        {ChainStep::Doctype, "<!DOC", "<!DOCTYPE x>", "TYPE>"},
        {ChainStep::StyleDouble, "sty", "style=\"x\"", "le=\"y\""},
        {ChainStep::StyleSingle, "sty", "style='x'", "le='y'"},
        {ChainStep::WorkerScripts, "<scr", "<script>x</script>", "ipt>y</script>"},
        {ChainStep::Scripts, "<scr", "<script>x</script>", "ipt>y</script>"},
        {ChainStep::ScriptOrStyle, "<sty", "<STYLE>x</style>", "le>y</Style>"},
        {ChainStep::KeepTags, "<", "<x>", "y>"},
        {ChainStep::ElementTags, "<", "<form>", "input>"},
        {ChainStep::ClassBare, " cl", " class=x", "ass="},
        {ChainStep::AnyTag, "<", "<x>", "y>"},
    };
    for (const Nest& n : nests) {
        // Default flags only; these shapes do not depend on them.
        const reference::StepPattern p = reference::PatternOf(n.step);
        const platform::Regex& plain = reference::PlainPattern(n.step);
        // Depths 50 and 400 make the later passes work on text that earlier passes have already
        // cut many times.
        for (const int depth : {1, 2, 3, 50, 400}) {
            std::string nest = n.core;
            for (int i = 0; i < depth; ++i)
                nest = n.open + nest + n.close;
            // Three layouts: two nests touching, two nests apart with 300 bytes between and
            // padding at both ends, and three nests among paragraph tags.
            for (const std::string& text : {nest + nest, "pad " + nest + std::string(300, 'x') + nest + " end",
                                            nest + "<p>" + nest + "</p>" + nest})
                ASSERT_EQ(Removed(text, n.step, {}), reference::PlainRemovalLoop(text, plain))
                    << p.text << " depth " << depth;
        }
    }
}

// The page worker's script and style steps remove what the plain replace loop removes.
TEST(ChainPatterns, WorkerStepsOnScriptAndStyleMarkup)
{
    // Pieces aimed at the worker steps: script and style tags with and without attributes,
    // unclosed or near-miss tags, and a non-ASCII letter.
    const char* pieces[] = {"<script>", "<script type=x>", "</script>", "<scripts>", "<style>", "</style>",
                            "<",        "</scr",           "x",         " ",         "<p>",     "</p>",
                            "<script",  "<style\n>",       "é"};
    reference::RandomMarkup random(pieces, 30, 3);
    for (int round = 0; round < 5000; ++round) {
        const std::string html = random.Next();
        for (const extract::ChainStep step : {ChainStep::WorkerScripts, ChainStep::WorkerStyles}) {
            std::string got = html;
            // The full budget must always be enough for these texts; a false result fails the
            // round.
            ASSERT_TRUE(extract::RemovePasses(got, step, {}, extract::StepWork(got.size())));
            ASSERT_EQ(got, reference::PlainRemovalLoop(html, reference::PlainPattern(step))) << html;
        }
    }
}

// A step that reads more than its budget says so; the text is then whole, only partly done.
TEST(ChainPatterns, BudgetStopsAStep)
{
    // 200 levels of empty bold tags, 1,400 bytes; doubled, the text is 2,800 bytes, and each level
    // goes only after the one inside it.
    std::string once;
    for (int i = 0; i < 200; ++i)
        once = "<b>" + once + "</b>";
    std::string text = once + once;
    // The test expects a budget of 20,000 to run out before all 400 levels go, so the call reports
    // false.
    EXPECT_FALSE(extract::RemovePasses(text, ChainStep::EmptyElement, {}, 20'000));
    // Partly done: some levels are gone, yet the text is neither cut off nor emptied.
    EXPECT_LT(text.size(), 2 * once.size());
    EXPECT_GT(text.size(), 0u);
    // The text is rebuilt because the first call changed it in place.
    text = once + once;
    // With the budget StepWork gives for this length, every level goes and nothing is left.
    EXPECT_TRUE(extract::RemovePasses(text, ChainStep::EmptyElement, {}, extract::StepWork(text.size())));
    EXPECT_EQ(text, "");
}

} // namespace
