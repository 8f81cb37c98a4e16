// Checks of the local test server that other tests build on: the generated blog and the
// maker's-site files mode.
#include "platform/http.h"

#include "tests/support/local_server.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using platform::HttpGet;
using testsupport::LocalServer;

bool Contains(const std::string& text, const std::string& what)
{
    return text.find(what) != std::string::npos;
}

// Gives the value of the last Content-Type header in the raw header text, running up to the next
// CRLF. 14 is the length of "Content-Type: ", and the result is empty when no such header exists.
std::string ContentType(const platform::HttpResponse& r)
{
    const auto at = r.headers.rfind("Content-Type: ");
    return at == std::string::npos ? "" : r.headers.substr(at + 14, r.headers.find("\r\n", at) - at - 14);
}

// A blog of 40 posts. Each route checked below is linked from the home page.
TEST(TestSite, BlogRoutesAnswerAsDocumented)
{
    LocalServer server({.blog = true, .posts = 40});
    ASSERT_TRUE(server.Running());

    const auto home = HttpGet(server.Url("/"));
    ASSERT_EQ(home.status, 200);
    EXPECT_TRUE(Contains(home.body, "/wp-content/themes/"));
    for (const char* link : {"/category/", "/tag/", "/feed/", "/?p=5", "/old-post/", "/missing-page/", "/plain-notes/",
                             "/latin1-page/", "/download/guide/", "guide.pdf", "/go/elsewhere/"}) {
        EXPECT_TRUE(Contains(home.body, link)) << link;
    }

    struct Case {
        std::string path;
        long status;
        std::string type;
    };
    // Every route's status and exact Content-Type, charset included. The missing page still sends
    // an HTML type with its 404.
    for (const Case& c : std::vector<Case>{
             {"/missing-page/", 404, "text/html; charset=UTF-8"},
             {"/plain-notes/", 200, "text/plain; charset=UTF-8"},
             {"/download/guide/", 200, "application/pdf"},
             {"/wp-content/uploads/2020/05/guide.pdf", 200, "application/pdf"},
             {"/latin1-page/", 200, "text/html; charset=ISO-8859-1"},
             {"/old-post/", 200, "text/html; charset=UTF-8"},
             {"/feed/", 200, "application/rss+xml; charset=UTF-8"},
             {"/category/travel/", 200, "text/html; charset=UTF-8"},
             {"/?p=5", 200, "text/html; charset=UTF-8"},
         }) {
        const auto r = HttpGet(server.Url(c.path));
        EXPECT_EQ(r.status, c.status) << c.path;
        EXPECT_EQ(ContentType(r), c.type) << c.path;
    }
    // "ñ" as one ISO-8859-1 byte, not valid UTF-8.
    EXPECT_TRUE(Contains(HttpGet(server.Url("/latin1-page/")).body, "a\xf1o"));

    // The redirect to the other host name arrives there.
    server.ClearRequests();
    // Requests() logs each request the server sees. After clearing, the redirect must leave two
    // entries, and the second must target /elsewhere/ with localhost and the port as its host.
    EXPECT_EQ(HttpGet(server.Url("/go/elsewhere/")).status, 200);
    const auto log = server.Requests();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].target, "/elsewhere/");
    EXPECT_EQ(log[1].host, "localhost:" + std::to_string(server.Port()));
}

// BlogSite(12) builds the site from seed 12. Post 9 is the one with double-quoted markup and
// images.
TEST(TestSite, PostsCarryWordPressMarkersAndRealImages)
{
    LocalServer server(testsupport::BlogSite(12));
    ASSERT_TRUE(server.Running());
    const auto nine = HttpGet(server.Url("/?p=9")); // double-quoted markup, with images
    ASSERT_EQ(nine.status, 200);
    const std::string& post = nine.body;
    EXPECT_TRUE(Contains(post, " entry-title\" "));
    EXPECT_TRUE(Contains(post, " entry-content\" "));
    EXPECT_TRUE(Contains(post, "<!-- end of .post-entry -->"));
    // Either of two multibyte UTF-8 sequences is enough to show multibyte text.
    EXPECT_TRUE(Contains(post, "\xe2\x80\x94") || Contains(post, "\xc3")); // multibyte text

    // The post's image URL points at this server. The files start with the PNG and JPEG
    // signatures, a URL with a query string still finds the file, and an image the site lacks
    // gives 404.
    const auto png = HttpGet(server.Url("/wp-content/uploads/2019/01/photo-9.png"));
    EXPECT_TRUE(Contains(post, server.Url("/wp-content/uploads/2019/01/photo-9.png")));
    ASSERT_EQ(png.status, 200);
    EXPECT_EQ(png.body.substr(0, 8), "\x89PNG\r\n\x1a\n");
    const auto jpg = HttpGet(server.Url("/wp-content/uploads/2019/01/snap-9.jpg?ver=2"));
    ASSERT_EQ(jpg.status, 200);
    EXPECT_EQ(jpg.body.substr(0, 3), "\xff\xd8\xff");
    EXPECT_EQ(HttpGet(server.Url("/wp-content/uploads/2019/01/other.gif")).status, 404);

    // Same seed, same bytes.
    LocalServer again(testsupport::BlogSite(12));
    ASSERT_TRUE(again.Running());
    auto a = HttpGet(server.Url("/old-post/")).body;
    auto b = HttpGet(again.Url("/old-post/")).body;
    // Each page embeds absolute links with its own port, so every ":port/" becomes ":PORT/" before
    // the pages are compared. The search resumes at the replaced spot, since ":PORT/" cannot hold
    // the mark again.
    for (auto [text, port] : {std::pair{&a, server.Port()}, std::pair{&b, again.Port()}}) {
        const std::string mark = ":" + std::to_string(port) + "/";
        for (auto at = text->find(mark); at != std::string::npos; at = text->find(mark, at)) {
            text->replace(at, mark.size(), ":PORT/");
        }
    }
    EXPECT_EQ(a, b);
}

// Files mode serves the files of one folder. A present file comes with octet-stream unless its
// name ends in .html, a missing file gives 404, and an encoded ../ path also gives 404 instead of
// a file outside the folder.
TEST(TestSite, FilesModeServesOnlyFilesBelowItsFolder)
{
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.File(".soft/.quorvane"));
    std::ofstream(dir.File(".soft/.quorvane/english.iang")) << "english texts";
    LocalServer server(testsupport::FilesSite(dir.Path()));
    ASSERT_TRUE(server.Running());

    const auto r = HttpGet(server.Url("/.soft/.quorvane/english.iang"));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "english texts");
    EXPECT_EQ(HttpGet(server.Url("/.soft/.quorvane/spanish.iang")).status, 404);
    EXPECT_EQ(HttpGet(server.Url("/%2e%2e/%2e%2e/etc/passwd")).status, 404);
    // The server logs requests per target, and this path has been fetched exactly once.
    EXPECT_EQ(server.CountRequests("/.soft/.quorvane/english.iang"), 1u);
    EXPECT_TRUE(Contains(r.headers, "Content-Type: application/octet-stream"));
    // A file written after the server started is served too, so files are looked up when each
    // request arrives.
    std::ofstream(dir.File("page.html")) << "<p>page</p>";
    EXPECT_TRUE(Contains(HttpGet(server.Url("/page.html")).headers, "Content-Type: text/html; charset=UTF-8"));

    // PATH.nolength: the same bytes without a Content-Length; PATH.redirect: a redirect.
    std::ofstream(dir.File("plain.bin.nolength")) << "no length";
    std::ofstream(dir.File("moved.bin.redirect")) << server.Url("/.soft/.quorvane/english.iang") << "\n";
    // The suffixes belong to the stored name only. /plain.bin gets the bytes of
    // plain.bin.nolength, and /moved.bin answers with a 302 to the URL written in its file.
    // HttpGet follows that URL, and its headers begin with the first response's 302 status line.
    const auto plain = HttpGet(server.Url("/plain.bin"));
    EXPECT_EQ(plain.body, "no length");
    EXPECT_FALSE(Contains(plain.headers, "Content-Length"));
    const auto moved = HttpGet(server.Url("/moved.bin"));
    EXPECT_EQ(moved.status, 200);
    EXPECT_EQ(moved.body, "english texts");
    EXPECT_EQ(moved.headers.rfind("HTTP/1.1 302", 0), 0u);
}

} // namespace
