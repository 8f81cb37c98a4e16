/*
 * Checks NormalizeLineBreaks in three ways. A worked example shows the whole rewrite at once. A
 * table pins down single cases around tags, blank lines, white space and special characters.
 * Random markup is compared with the reference chain's literal-loop version. Each test calls the
 * function only on fresh input, so no state is shared between them.
 */
#include "extract/line_breaks.h"

#include "platform/utf8.h"
#include "tests/support/chain/reference_chain.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using extract::NormalizeLineBreaks;

// One table case: the input text and the exact output it must give.
struct Row {
    std::string input, expected;
};

// Traced through the expected text: the "\r\n\r\n" after "</h1>" becomes one "\n", "<P>" and
// "<LI>" are lower-cased, the space before "\r\n" is dropped, and a break follows each closing
// paragraph, heading or list tag.
TEST(NormalizeLineBreaks, WorkedExample)
{
    EXPECT_EQ(
        NormalizeLineBreaks(std::string_view("<h1>Title</h1>\r\n\r\n<P>One</P><p>Two<br>three "
                                             "\r\nfour</p><ul>\n<li>A</li><LI>B</LI></ul><p class=\"x\">Five</p>")),
        "<h1>Title</h1>\n<p>One</p>\n<p>Two<br>\nthree\nfour</p>\n<ul>\n<li>A</li>\n<li>B</li>\n</ul>\n<p "
        "class=\"x\">Five</p>\n");
}

// A lone "\r" is no break when it stands between text ("a\r\rb" stays), but leading "\n\n\r\r" all
// go. Tags with attributes, such as "<br class=\"c\">", are neither lower-cased nor followed by a
// break.
TEST(NormalizeLineBreaks, EdgeCases)
{
    const Row rows[] = {
        {"", ""},
        {"<p>a</p><p>b</p>", "<p>a</p>\n<p>b</p>\n"},
        {"<p>\n\n\nx</p>", "<p>\nx</p>\n"},
        {"<ol><li>\n\nA\n</li></ol>", "<ol>\n<li>A</li>\n</ol>\n"},
        {"<tr><td>\nB\n</td></tr>", "<tr><td>B</td></tr>"},
        {"a\t \n\t \nb", "a\nb"},
        {"a  b", "a  b"},
        // U+2028 twice between words: a blank line. In front of "<p>" the second break goes
        // only when text stands before the two characters (leading breaks go at the end).
        {"x\u2028\u2028y", "x\n\ny"},
        {"x\u2028\u2028<p>y", "x\n<p>y"},
        {"\u2028\u2028<p>y", "<p>y"},
        {"a \r\nb", "a\nb"},
        {"a\r\rb", "a\r\rb"},
        {"<BR>x", "<br>\nx"},
        {"<br class=\"c\">x", "<br class=\"c\">x"},
        {"\u201Cq\u201D \xC2\x9D", "\"q\" \""},
        // Closing tags one after another: the list order decides the break between them.
        {"</p></li>", "</p></li>\n"},
        {"</li></ul>", "</li>\n</ul>\n"},
        {"<li><p>x", "<li><p>x"},
        {"<p><li>x", "<p>\n<li>x"},
        {"x     \n", "x\n"},
        {"\n\n\r\rx", "x"},
        // Upper-case table cells are left alone unless a lower-case one asks for the loop.
        {"<TD>\nx", "<TD>\nx"},
        {"<TD>\n\nx<td>\ny", "<td>x<td>y"},
    };
    // The input is printed with a failing row, so the case can be found in the table.
    for (const Row& r : rows)
        EXPECT_EQ(NormalizeLineBreaks(r.input), r.expected) << r.input;
}

// The one-pass forms of the repeat loops give what the literal loops give.
TEST(NormalizeLineBreaks, MatchesLiteralLoopsOnRandomText)
{
    // The pieces mix letter cases, lone "<" and ">", and multi-byte characters, so joined pieces
    // fall on tag edges and inside rewrite targets.
    const char* pieces[] = {"<p>",
                            "<P>",
                            "</p>",
                            "</P>",
                            "<br>",
                            "<BR />",
                            "<br >",
                            "<br/>",
                            "<h1>",
                            "</H2>",
                            "<h6>",
                            "</h1>",
                            "<li>",
                            "</li>",
                            "<LI>",
                            "</Li>",
                            "<td>",
                            "<TD>",
                            "</td>",
                            "</TD>",
                            "<header>",
                            "</HEADER>",
                            "<ul>",
                            "</ul>",
                            "<ol>",
                            "</OL>",
                            "\n",
                            "\n",
                            "\n",
                            "\r",
                            " ",
                            " ",
                            "\t",
                            "x",
                            "ab",
                            "\u2028",
                            "\u201C",
                            "\u201D",
                            "\xC2\x9D",
                            "<div>",
                            "<p class=\"x\">",
                            "<",
                            ">",
                            "\t \n",
                            "\t \n\t \n",
                            "é"};
    reference::RandomMarkup random(pieces, 30, 20261214);
    for (int round = 0; round < 20000; ++round) {
        const std::string input = random.Next();
        const std::string got = NormalizeLineBreaks(input);
        // ASSERT ends the test at the first difference, so only one failing input is printed.
        ASSERT_EQ(got, reference::NormalizeLineBreaks(input)) << "input: " << input;
        // Curly quotes and U+2028 are multi-byte and get rewritten; no partial character may
        // remain.
        ASSERT_TRUE(platform::IsValidUtf8(got));
    }
}

} // namespace
