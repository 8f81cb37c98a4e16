/*
 * Checks WordPress article extraction on built pages: whether a page is accepted, which title it
 * yields and which slice of it becomes the body. Every row goes through Check, which runs
 * ExtractWordPressArticle and then TakeWordPressArticle on a copy of the page, and needs both to
 * agree. In the rows, a page is rejected without the lower-case /wp-content/ path, without any
 * title source, or when nothing of the body is left. The body comes from an article element, a
 * content marker or the page itself, loses its last six characters, and a cut closing division is
 * completed.
 */
#include "extract/wordpress.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using extract::ExtractWordPressArticle;
using extract::WordPressArticle;

// Builds a page in the shape the extractor looks for: the asset path in a stylesheet link, a title
// element, an entry-title heading and an entry-content division. afterContent goes right behind
// that division, before the end-of-post comment.
std::string Page(const std::string& afterContent)
{
    return "<!DOCTYPE html><html><head><title>My First Post | Blog</title><link rel=\"stylesheet\" "
           "href=\"/wp-content/themes/basic/style.css\"></head><body><article class=\"post\"><h1 class=\"post-title "
           "entry-title\" itemprop=\"headline\">My First Post</h1><div class=\"post-body entry-content\" "
           "id=\"c\"><p>Hello world.</p><p>Second paragraph.</p></div>" +
           afterContent + "<!-- end of .post-entry --></article></body></html>";
}

// One case: a label printed on failure, the page, and the expected acceptance, title and body.
struct Row {
    std::string name, page;
    bool accepted;
    std::string title, body;
};

void Check(const Row& r)
{
    const WordPressArticle a = ExtractWordPressArticle(r.page);
    EXPECT_EQ(a.accepted, r.accepted) << r.name;
    // A rejected page's title and body are not compared, so rows expecting false leave them empty.
    if (a.accepted && r.accepted) {
        EXPECT_EQ(a.title, r.title) << r.name;
        EXPECT_EQ(a.body, r.body) << r.name;
    }
    // The page worker's form cuts the page down in place to the same body.
    std::string page = r.page, title;
    // TakeWordPressArticle gets a copy, so the row's page stays intact; its result must match the
    // acceptance from ExtractWordPressArticle.
    EXPECT_EQ(extract::TakeWordPressArticle(page, title), a.accepted) << r.name;
    if (a.accepted) {
        EXPECT_EQ(title, a.title) << r.name;
        // Once accepted, the copy must have been cut down to exactly the body.
        EXPECT_EQ(page, a.body) << r.name;
    }
}

TEST(ExtractWordPressArticle, WorkedExampleAndVariants)
{
    // The rows differ only in what follows the content division. With nothing before the end
    // comment, the text up to it loses its last six characters, "</div>". With a division behind,
    // the content's own inside loses "h.</p>". With a footer, the text up to the end comment loses
    // "ooter>", and "</f" stays as it is.
    const Row rows[] = {
        {"example", Page(""), true, "My First Post", "<p>Hello world.</p><p>Second paragraph.</p>"},
        {"sharing box", Page("<div class=\"share\">Share</div>"), true, "My First Post",
         "<p>Hello world.</p><p>Second paragrap"},
        {"footer", Page("<footer>Tags</footer>"), true, "My First Post",
         "<p>Hello world.</p><p>Second paragraph.</p></div><footer>Tags</f"},
    };
    for (const Row& r : rows)
        Check(r);
}

// Every accepted page below carries this asset path; the rows without it, or with it in upper
// case, are rejected.
const std::string kAssets = "<link href=\"/wp-content/uploads/x.css\">";
// A content division closed by an end comment: the body is exactly its inside.
const std::string kContent = "<div class=\"x entry-content\" ><p>body</p></div><!-- End Content -->";
// The same block with the "post - entry" class instead of entry-content.
const std::string kPostEntry = "<div class=\"x post - entry\" ><p>body</p></div><!-- End Content -->";

TEST(ExtractWordPressArticle, Titles)
{
    // A heading whose class has " entry-title" behind a blank, in double or single quotes, gives
    // the text after its first ">", links included. An empty heading, or a class that begins with
    // entry-title, falls back to the title element. Its text is trimmed and tabs become single
    // blanks, so "\tA\tB " gives "A B".
    const Row rows[] = {
        {"no space before the class name: the title element",
         kAssets + "<title>T</title><h1 class=\"entry-title\">H</h1>" + kContent, true, "T", "<p>body</p>"},
        {"no entry-content behind the heading", kAssets + "<h1 class=\"a entry-title \">Hi</h1>" + kPostEntry, true,
         "Hi", "<p>body</p>"},
        {"link inside the heading, entry-content behind",
         kAssets + "<h1 class=\"a entry-title \"><a href=\"/x/\">Hi</a></h1>" + kContent, true,
         "<a href=\"/x/\">Hi</a>", "<p>body</p>"},
        {"link inside the heading, no entry-content",
         kAssets + "<h1 class=\"a entry-title \"><a href=\"/x/\">Hi</a></h1>" + kPostEntry, true,
         "<a href=\"/x/\">Hi</a>", "<p>body</p>"},
        {"entry-content only before the heading does not stop it",
         kAssets + "<title>T</title>" + kContent + "<h1 class=\"a entry-title \">Late</h1>", true, "Late",
         "<p>body</p>"},
        {"heading text is what follows the first >",
         kAssets + "<h2 class=\"p entry-title\" data-x=\"1\">Two</h2>" + kContent, true, "Two", "<p>body</p>"},
        {"an empty heading falls through to the title element",
         kAssets + "<title>T</title><h1 class=\"a entry-title \"></h1>" + kContent, true, "T", "<p>body</p>"},
        {"single quotes, pass 2", kAssets + "<h2 class='x entry-title' >Quoted</h2>" + kContent, true, "Quoted",
         "<p>body</p>"},
        {"a blank title element tidies to an empty title", kAssets + "<title> </title>" + kContent, true, "",
         "<p>body</p>"},
        {"title element with attributes", kAssets + "<title lang=\"en\">  Attr </title>" + kContent, true, "Attr",
         "<p>body</p>"},
        {"tabs in the title", kAssets + "<title>\tA\tB </title>" + kContent, true, "A B", "<p>body</p>"},
        {"no title at all", kAssets + kContent, false, "", ""},
        {"no asset path", "<title>T</title>" + kContent, false, "", ""},
        {"asset path with the wrong case", "<link href=\"/WP-content/uploads/\"><title>T</title>" + kContent, false, "",
         ""},
    };
    for (const Row& r : rows)
        Check(r);
}

TEST(ExtractWordPressArticle, Bodies)
{
    // Asset path and title element shared by every body row, so only the body source varies.
    const std::string head = kAssets + "<title>T</title>";
    // The six filler characters before the closing tag are what the cut drops, leaving
    // "<p>inside</p>".
    const std::string article = "<article class=\"a\"><p>inside</p>123456</article>";
    // An article element decides only when the page has exactly one; otherwise content markers
    // decide. With no marker, the body runs from the page's first ">" to its end. A body no longer
    // than the six characters cut is rejected, as with "12345".
    const Row rows[] = {
        {"one article: its inside only, content outside it is not seen", head + article + kContent, true, "T",
         "<p>inside</p>"},
        {"two articles keep the whole page", head + article + kContent + "<article>x</article>", true, "T",
         "<p>body</p>"},
        {"one article without attributes", head + "<article><p>inside</p>123456</article><p>out</p>", true, "T",
         "inside</p>"},
        {"nested divisions with nothing behind: the end marker decides, completion mends the cut",
         head + "<div class=\"post-body entry-content\" ><div>a</div><div>b</div></div>   <!-- End Content -->zz", true,
         "T", "<div>a</div><div>b</div></div>"},
        {"a division behind the content block ends the walk at the content's own end",
         head + "<div class=\"x entry-content\" ><p>text</p>123456</div><div>share</div>", true, "T", "<p>text</p>"},
        {"a body ending in </di is completed",
         head + "<div class=\"x entry-content\" >text</div>1234<!-- End Content -->", true, "T", "text</div>"},
        {"a body ending in </p> stays", head + "<div class=\"x entry-content\" ><p>text</p>123456<!-- End Content -->",
         true, "T", "<p>text</p>"},
        {"content comments, found ignoring case",
         head + "<!-- START CONTENT --><p>kept text</p>012345<!-- End content --><p>dropped</p>", true, "T",
         "kept text</p>"},
        {"a failed walk goes on to the next marker in the cut text",
         head + "<div class=\" entry-content x\">a</div></div><span \"post - entry\"><b>b</b>123456</div><div>", true,
         "T", "<b>b</b>"},
        {"no marker at all: the whole page behind its first >", head + "<p>plain page</p>", true, "T",
         "<title>T</title><p>plain pa"},
        {"tabs and blanks around the body",
         head + "<div class=\"x entry-content\" >\t <p>b</p> \t</div><!-- End Content -->", true, "T", "<p>b</p>"},
        {"last six characters are characters, not bytes",
         head + "<div class=\"x entry-content\" >añoñé€😀xyz€😀</div><div>", true, "T", "añoñé€"},
        {"nothing left after the cut", head + "<div class=\"x entry-content\" >12345</div><div>", false, "", ""},
        {"a page of nothing but a title and assets", head, true, "T", "<title>T</div>"},
    };
    for (const Row& r : rows)
        Check(r);
}

// A content block with many closing divisions and no opening one walks in linear time.
TEST(ExtractWordPressArticle, LongDivisionWalk)
{
    // A span, not a division, opens the content block, so no opening division comes before the
    // 200000 closing ones.
    std::string page = kAssets + "<title>T</title><span class=\"x entry-content\" >";
    // 200000 repetitions, so a walk slower than linear shows as a very long run.
    for (int i = 0; i < 200000; ++i)
        page += "w</div>";
    const WordPressArticle a = ExtractWordPressArticle(page);
    EXPECT_TRUE(a.accepted);
    // The body starts right after the span's ">", with the first repetition.
    EXPECT_EQ(a.body.substr(0, 7), "w</div>");
}

} // namespace
