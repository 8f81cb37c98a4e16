#include "extract/clean_html.h"
#include "extract/line_breaks.h"
#include "extract/link_renaming.h"
#include "extract/replace_regex.h"
#include "extract/safe_clean_html.h"
#include "extract/text_helpers.h"

#include "platform/regex.h"
#include "platform/utf8.h"
#include "tests/support/chain/reference_chain.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using extract::CleanHtml;
using extract::RenameLinkTags;
using extract::ReplaceRegex;

constexpr std::uint32_t kStep = platform::RegexDotAll | platform::RegexExtended | platform::RegexNewlineAnyCrlf;

const std::string kArticle =
    "<h1>My Title</h1>\r\n\r\n<p style=\"text-align: center;\">Intro with <strong>bold</strong> and a "
    "<a href=\"https://…/guide/\" target=\"_blank\" rel=\"noopener\">guide</a>.</p><p><img "
    "src=\"https://…/wp-content/uploads/2020/05/photo.jpg\" alt=\"Photo\" width=\"600\" height=\"400\" "
    "class=\"aligncenter size-full\" /></p><h2 id=\"part-1\"><span id=\"Part_1\">Part 1</span></h2><ul><li>One</li>"
    "<li>Two&nbsp;items</li></ul><p>See <a href=\"/other-post/\">other post</a> now.</p><div "
    "class=\"sharedaddy\"><h3 class=\"sd-title\">Share</h3></div>";

struct FlagsRow {
    bool formatting, scripts, images, links, tables;
    std::string expected;
};

TEST(CleanHtml, WorkedExample)
{
    const FlagsRow rows[] = {
        {true, true, true, true, false,
         "<h1>My Title</h1>\n<p>Intro with <strong>bold</strong> and a <a href=\"https://…/guide/\">guide</a>.</p>\n"
         "<p><img src=\"https://…/wp-content/uploads/2020/05/photo.jpg\" alt=\"Photo\" height=\"400\"></p>\n"
         "<h2>Part 1</h2>\n<ul>\n<li>One</li>\n<li>Twoitems</li>\n</ul>\n<p>See other post now.</p>\n<h3>Share</h3>\n"},
        {true, true, false, false, false,
         "<h1>My Title</h1>\n<p>Intro with <strong>bold</strong> and a guide.</p>\n<h2>Part 1</h2>\n<ul>\n"
         "<li>One</li>\n<li>Twoitems</li>\n</ul>\n<p>See other post now.</p>\n<h3>Share</h3>\n"},
        {false, true, false, false, false,
         "My Title\nIntro with bold and a guide.\nPart 1\nOne\nTwoitems\nSee other post now.\nShare\n"},
    };
    for (const FlagsRow& r : rows)
        EXPECT_EQ(CleanHtml(kArticle, r.formatting, r.scripts, r.images, r.links, r.tables), r.expected)
            << r.formatting << r.images << r.links;
}

// The page worker's document and its word count: 7 words, of which the title's 2 spaces
// are taken off by the worker.
TEST(CleanHtml, DocumentAndWordCount)
{
    const std::string doc = "<h1>My First Post</h1>\r\n\r\n<p>Hello world.</p><p>Second paragraph.</p>";
    EXPECT_EQ(CleanHtml(doc, true, true, false, false, false),
              "<h1>My First Post</h1>\n<p>Hello world.</p>\n<p>Second paragraph.</p>\n");
    EXPECT_EQ(extract::CountWords(CleanHtml(doc, false, true, false, false, false), "w"), 7);
}

struct CleanRow {
    std::string html;
    bool formatting, images, links, tables;
    std::string expected;
};

TEST(CleanHtml, EdgeCases)
{
    const CleanRow rows[] = {
        // A class before src takes the src along; the bare image goes with the paragraph's end tag.
        // Its line break stays only when a block tag follows.
        {"<p><img class=\"aligncenter\" src=\"https://…/x.jpg\" /></p>", true, true, true, false, "<p>"},
        {"<p><img class=\"aligncenter\" src=\"https://…/x.jpg\" /></p><p>n</p>", true, true, true, false,
         "<p>\n<p>n</p>\n"},
        {"<p><img class=\"aligncenter\" src=\"https://…/x.jpg\" /></p>more", true, true, true, false, "<p>more"},
        // One match of the empty-element step ends its loop: the emptied paragraph stays.
        {"<div><p><b></b></p></div>t", true, false, false, false, "<p></p>\nt"},
        {"a&nbsp;b", true, false, false, false, "ab"},
        {"if a < b then c > d", true, false, false, false, "if a < b then c> d"},
        {"if a < b then c > d", false, false, false, false, "if a  d"},
        {"<header>H</header><p>x</p></head>y", true, false, false, false, "y"},
        {"<p data-id=\"5\">x</p>", true, false, false, false, "<p data->x</p>\n"},
        // A single-quoted href is seen by none of the href patterns.
        {"<p><a href='/rel/'>l</a></p>", true, false, true, false, "<p><a href='/rel/'>l</a></p>\n"},
        {"<p><a href='/rel/'>l</a></p>", true, false, false, false, "<p>l</p>\n"},
        {"<p><a class=\"x\" href=\"https://…/p\">l</a></p>", true, false, true, false, "<p>l</p>\n"},
        {"<p><a title=\"t\" href=\"https://…/q\">m</a></p>", true, false, true, false, "<p>m</p>\n"},
        {"<pre>code</pre><hr><table><tr><td>1</td></tr></table>", true, false, false, false, "<pre>code</pre>1"},
        {"<pre>code</pre><hr><table><tr><td>1</td></tr></table>", true, false, false, true,
         "<pre>code</pre><table><tr><td>1</td></tr></table>"},
        {"<H2 id=\"x\">Head</H2>", true, false, false, false, "Head</h2>\n"},
        // Content with "<": the tags go in the element step and the code stays as text.
        {"<p><script>if (a<b) x();</script></p>", true, false, false, false, "<p>if (a<b) x();</p>\n"},
        {"<p><script>x();</script>y</p>", true, false, false, false, "<p>y</p>\n"},
        {"<STYLE>b{}</style><p>z</p>", true, false, false, false, "<p>z</p>\n"},
        // A comment counts as an opening tag for the empty-element step.
        {"<!DOCTYPE html><p>x<!-- c --></p>", true, false, false, false, "<p>x\n"},
        {"<p>x<!-- c -->y</p>", true, false, false, false, "<p>xy</p>\n"},
        {"<p>A <A HREF=\"https://h/\">up</A> b</p>", true, false, true, false,
         "<p>A <a HREF=\"https://h/\">up</a> b</p>\n"},
        {"<p><aside>n</aside><abbr>m</abbr></p>", true, false, true, false, "<p>nm</p>\n"},
        {"", true, true, true, true, ""},
    };
    for (const CleanRow& r : rows)
        EXPECT_EQ(CleanHtml(r.html, r.formatting, true, r.images, r.links, r.tables), r.expected) << r.html;
}

TEST(ReplaceRegex, AnotherPassOnlyAfterTwoOrMoreMatches)
{
    // One match: the pair uncovered by its removal stays.
    EXPECT_EQ(ReplaceRegex("<a<ab>b>", "<ab>", "", kStep), "<ab>");
    // Two matches: the next pass removes what they uncovered.
    EXPECT_EQ(ReplaceRegex("<a<ab>b><a<ab>b>", "<ab>", "", kStep), "");
    EXPECT_EQ(ReplaceRegex("<a<a<ab>b>b><a<a<ab>b>b>", "<ab>", "", kStep), "");
    EXPECT_EQ(ReplaceRegex("a1b22c", R"(\d)", "#", 0), "a#b##c");
    // Replacements are literal.
    EXPECT_EQ(ReplaceRegex("x1y", R"((\d))", "$1\\1", 0), "x$1\\1y");
}

TEST(ReplaceRegex, BadPatternLeavesTextAsItWas)
{
    EXPECT_EQ(ReplaceRegex("abc", "(unclosed", "", kStep), "abc");
}

// A search that runs into PCRE2's match limit stops the step; the step's text stays as it
// was instead of being cut off at the failing search.
TEST(ReplaceRegex, MatchLimitLeavesStepText)
{
    // Every split of the "=a" run between the alternatives is tried before the unclosed
    // quote fails the search: exponential, stopped by the limit.
    std::string hostile = "<p>x</p> <";
    for (int i = 0; i < 40; ++i)
        hostile += "=a";
    hostile += " =\">";
    const std::string pattern = R"(<(?:[^>=]|='[^']*'|="[^"]*"|=[^'"][^\s>]*)*>)";
    EXPECT_EQ(ReplaceRegex(hostile, pattern, "", kStep), hostile);
    EXPECT_EQ(ReplaceRegex("<p>x</p>", pattern, "", kStep), "x");
}

TEST(RenameLinkTags, RenamesLinksThatStartWithHref)
{
    EXPECT_EQ(RenameLinkTags("<a href=\"1\">x</a> <A  HREF=\"2\">y</A> <a title=\"t\" href=\"3\">z</a>", "a", "z"),
              "<z href=\"1\">x</z> <z  HREF=\"2\">y</z> <a title=\"t\" href=\"3\">z</a>");
    EXPECT_EQ(RenameLinkTags("<z href=\"1\">x</z>", "z", "a"), "<a href=\"1\">x</a>");
    // The element runs to the first closing tag, across lines.
    EXPECT_EQ(RenameLinkTags("<a href=\"1\">x\n<b>y</b></a></a>", "a", "z"), "<z href=\"1\">x\n<b>y</b></z></a>");
    // A nested link: the inner element's text is replaced wherever it stands.
    EXPECT_EQ(RenameLinkTags("<a href=1><a href=2>x</a> <a href=2>x</a>", "a", "z"),
              reference::RenameLinkTags("<a href=1><a href=2>x</a> <a href=2>x</a>", "a", "z"));
}

// The in-place renaming and the one-pass blank removal give what the literal rules give.
TEST(CleanHtml, MatchesLiteralChainOnRandomMarkup)
{
    const char* pieces[] = {
        "<p>", "</p>", "<a href=\"https://h/x\">", "<a href=\"/r\">", "<A HREF=\"http://y\">",
        "<a href=\"https://h/x\">t</a>", "</a>", "</A>", "<a title=\"q\" href=\"http://h\">", "<a  href=", "</z>",
        "<z href=\"k\">", "<img src=\"i.jpg\" class=\"c\" />", "<img src=\"j.png\" width=\"3\">", "<div class=\"d\">",
        "</div>", "<span id=\"s\">", "</span>", "<h2 id=\"h\">", "</h2>", "<br />", "<li>", "</li>", "<ul>", "</ul>",
        "<table>", "<td>", "</td>", "&nbsp;", " ", "  >", " >", ">", "<", "\n", "\r\n", "\t", "word", "é", "<!-- c -->",
        "<script>s()</script>", "<style>x</style>", "<b>", "</b>", "<p style=\"x\">", " target=\"_blank\"",
        " rel=\"n\"",
        // Shapes that the bounded searches skip over.
        "<<<", "=\"", "='", "<!--", "--", "-->", "<script>", "<script", "</script>", "<STYLE>", "<style>", "</style>",
        "     ", "<span ", "<a ", "<p></p>", "<!DOCTYPE", "<head>", "/head>", "=a=a"};
    reference::RandomMarkup random(pieces, 25, 5);
    for (int round = 0; round < 6000; ++round) {
        const std::string html = random.Next();
        const int flags = round % 32;
        const bool f[5] = {bool(flags & 1), bool(flags & 2), bool(flags & 4), bool(flags & 8), bool(flags & 16)};
        const std::string got = CleanHtml(html, f[0], f[1], f[2], f[3], f[4]);
        ASSERT_EQ(got, reference::CleanHtml(html, f[0], f[1], f[2], f[3], f[4])) << "flags " << flags << ": " << html;
        ASSERT_TRUE(platform::IsValidUtf8(got));
    }
}

// Nested markup needs one pass per level, however deep.
TEST(ReplaceRegex, DeeplyNestedTextGoesWhole)
{
    const std::string emptyElement = R"(<[^/>]+>[ \n\r\t]*</[^>]+>)";
    auto nested = [](int depth) {
        std::string once;
        for (int i = 0; i < depth; ++i)
            once += "<b>";
        for (int i = 0; i < depth; ++i)
            once += "</b>";
        return once + once;
    };
    const std::string padding(100'000, 'x');
    for (const int depth : {20, 200})
        EXPECT_EQ(ReplaceRegex(padding + nested(depth), emptyElement, "", kStep), padding) << depth;
}

// Nested and repeated links, renamed in one pass, against the literal rule; also under names
// the chain does not use (found by a regular expression, some of another length).
TEST(RenameLinkTags, MatchesLiteralRuleOnRandomLinks)
{
    const char* pieces[] = {
        "<a href=1>",    "<a href=2>", "<A href=1>", "<a  href=\"x\">",    "<ahref=3>", "x",    "y",          "</a>",
        "</A>",          "</a>",       " ",          "<a title=t href=4>", "<b>",       "</z>", "<z href=5>", "\n",
        "<link href=6>", "</link>",    "</zz>",      "<q href=7>",         "</q>"};
    const std::pair<const char*, const char*> names[] = {
        {"a", "z"}, {"z", "a"}, {"a", "zz"}, {"link", "q"}, {"q", "a"}};
    reference::RandomMarkup random(pieces, 30, 11);
    for (int round = 0; round < 20000; ++round) {
        const std::string html = random.Next();
        for (const auto& [from, to] : names)
            ASSERT_EQ(RenameLinkTags(html, from, to), reference::RenameLinkTags(html, from, to))
                << from << " to " << to << ": " << html;
    }
}

// Links nested in links among more distinct link texts than a small table holds: each link is
// renamed from its earliest-listed tail, as the literal rule renames it.
TEST(RenameLinkTags, NestedLinksAmongManyTextsMatchLiteralRule)
{
    std::vector<std::string> owned;
    for (int i = 0; i < 30; ++i) {
        owned.push_back("<a href=" + std::to_string(i) + ">");
        owned.push_back("<a href=" + std::to_string(i) + ">x</a>");
    }
    for (const char* p : {"</a>", "x", "<A href=3>", "<ahref=4>", "<a title=t href=5>", " ", "</A>"})
        owned.emplace_back(p);
    std::vector<const char*> pieces;
    for (const std::string& p : owned)
        pieces.push_back(p.c_str());
    reference::RandomMarkup random(pieces, 60, 17);
    for (int round = 0; round < 4000; ++round) {
        const std::string html = random.Next();
        ASSERT_EQ(RenameLinkTags(html, "a", "z"), reference::RenameLinkTags(html, "a", "z")) << html;
    }
}

// Links whose text holds the closing tag of the name they are given while the keep pattern
// runs: renaming followed the rule literally, one whole-html search per link, and past its
// budget every link of the page was lost. Now each is renamed once and all stay.
TEST(CleanHtml, LinksWhoseTextHoldsTheTemporaryClosingTagAllStay)
{
    std::string html = "<p>";
    for (int i = 0; i < 400; ++i)
        html += "<a href=\"https://h.example/" + std::to_string(i) + "\">text</z> more</a> ";
    html += "</p>";
    const std::string got = CleanHtml(html, true, true, false, true, false);
    EXPECT_EQ(got, reference::CleanHtml(html, true, true, false, true, false));
    std::size_t links = 0;
    for (std::size_t at = got.find("<a href=\"https://h.example/"); at != std::string::npos;
         at = got.find("<a href=\"https://h.example/", at + 1))
        ++links;
    EXPECT_EQ(links, 400u);
}

// Two nests of empty formatting tags: one pass per level, each pass reading the whole text,
// went past the passes' budget from a few KB and left the empty tags in place.
TEST(CleanHtml, TwoNestsOfEmptyTagsGoWhole)
{
    const std::string nest = reference::Repeat("<b>", 3 * 300) + reference::Repeat("</b>", 4 * 300);
    const std::string html = "<p>" + std::string(20'000, 'x') + "</p>" + nest + nest + "<p>end</p>";
    const std::string got = CleanHtml(html, true, true, false, false, false);
    EXPECT_EQ(got, reference::CleanHtml(html, true, true, false, false, false));
    EXPECT_EQ(got.find("<b>"), std::string::npos);
}

// Pages that a plain search of the tag pattern reads to their end once per unclosed start:
// the cleaning for the word count (formatting off) gave up and left the page's markup as text.
// Their words do not depend on how long the unclosed part is: the 4 MB page has the words and
// no more tags than the plain search leaves of the 40 KB one.
TEST(CleanHtml, LargeUnclosedMarkupLosesItsTagsLikeSmall)
{
    const std::pair<const char*, const char*> shapes[] = {{"<!-- x ", ""}, {"<div ", "a=b "}, {"<p title=\"a> ", ""}};
    for (const auto& [lead, piece] : shapes) {
        auto page = [&](std::size_t size) {
            return "<html><head><title>T</title></head><body><p>Intro <b>text</b></p>" + std::string(lead) +
                   reference::Repeat(*piece ? piece : lead, size) + "><p>End</p></body></html>";
        };
        const std::string small = CleanHtml(page(40'000), false, true, false, false, false);
        ASSERT_EQ(small, reference::CleanHtml(page(40'000), false, true, false, false, false)) << lead;
        const std::string large = CleanHtml(page(4'000'000), false, true, false, false, false);
        EXPECT_EQ(extract::CountWords(large, "w"), extract::CountWords(small, "w")) << lead;
        EXPECT_LT(extract::CountWords(small, "w"), 10) << lead;
        EXPECT_EQ(small.find('<'), std::string::npos) << lead;
        EXPECT_EQ(large.find('<'), std::string::npos) << lead;
    }
}

// The last guard's cleaning: a document still without script or style content, without a tag
// outside the kept ones and their attributes, and a word count from text without tags.
TEST(CleanHtml, TheLastGuardLeavesASafeCleanText)
{
    const std::string html =
        "<html><head><title>T</title><style>p{color:red}</style><script>var secret1 = 1;</script></head><body>"
        "<h1 class=\"t\">Title</h1><p>Some <b>bold</b> <span>words</span> <a href=\"https://h/\" "
        "onclick=\"secret2()\">link</a><img src=\"i.png\" onerror=\"secret3()\"><SCRIPT type=x>secret4()</SCRIPT>"
        "<!-- secret5 --><div><iframe src=\"x\"></iframe></div><Style>secret6</STYLE></p><script>secret7(";
    for (const bool formatting : {true, false}) {
        const std::string got =
            extract::SafeCleanHtml(extract::NormalizeLineBreaks(html), formatting, true, true, false);
        EXPECT_EQ(got.find("secret"), std::string::npos) << got;
        EXPECT_EQ(got.find("color"), std::string::npos) << got;
        for (std::size_t lt = got.find('<'); lt != std::string::npos; lt = got.find('<', lt + 1)) {
            const std::size_t gt = got.find('>', lt);
            ASSERT_NE(gt, std::string::npos) << got;
            const std::string tag = got.substr(lt, gt + 1 - lt);
            EXPECT_TRUE(formatting) << tag;
            static const std::set<std::string> kept = {"<h1>",
                                                       "</h1>",
                                                       "<p>",
                                                       "</p>",
                                                       "<b>",
                                                       "</b>",
                                                       "</a>",
                                                       "<a href=\"https://h/\">",
                                                       "<img src=\"i.png\">"};
            EXPECT_TRUE(kept.count(tag)) << tag;
        }
        EXPECT_NE(got.find("bold"), std::string::npos) << got;
    }
}

// The last guard on markup built to form tags from what it takes out: a "<" that opens no tag
// stands in front of a removed comment, tag or element; a link's target runs script.
TEST(CleanHtml, TheLastGuardFormsNoTagAcrossWhatItTakesOut)
{
    // Each page, and what no cleaned text of it may hold (script code, a script link).
    const std::pair<const char*, const char*> pages[] = {
        {"<<!-- c -->script>x()</script>", "<script"},       {"<<b></b>script>x()</script>", "<script"},
        {"<<script>x</script>style>p{}</style>", "<style"},  {"<<iframe>img src=x onerror=y()>", "<img"},
        {"<a href=\"javascript:secret()\">l</a>", "secret"}, {"<script>x</scriptx>secret()</script>", "secret"}};
    for (const auto& [page, banned] : pages)
        for (const bool formatting : {true, false}) {
            const std::string got = platform::AsciiLower(extract::SafeCleanHtml(
                extract::NormalizeLineBreaks(std::string_view(page)), formatting, true, true, false));
            EXPECT_EQ(got.find(banned), std::string::npos) << page << " -> " << got;
            for (const char* tag : {"<script", "<style", "<img", "<iframe"})
                EXPECT_EQ(got.find(tag), std::string::npos) << page << " -> " << got;
        }
}

// Ten workers clean at once with the shared compiled patterns and get
// what one thread gets.
TEST(CleanHtml, ConcurrentCallsAgree)
{
    const std::string expected = reference::CleanHtml(kArticle, true, true, true, true, false);
    std::vector<std::string> results(10);
    std::vector<std::thread> workers;
    for (std::size_t t = 0; t < results.size(); ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i)
                results[t] = CleanHtml(kArticle, true, true, true, true, false);
        });
    for (auto& w : workers)
        w.join();
    for (const std::string& r : results)
        EXPECT_EQ(r, expected);
}

} // namespace
