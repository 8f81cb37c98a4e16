// The page worker on page files of its own: reading and deleting the page, blog types, the
// minimum-word test, the document's name and text, images, and the counters and results row.
#include "extract/page_worker.h"

#include "core/crawl_job.h"
#include "core/language.h"
#include "extract/clean_html.h"
#include "extract/document_file.h"
#include "extract/long_file_name.h"
#include "extract/text_helpers.h"
#include "platform/files.h"
#include "platform/utf8.h"
#include "tests/support/chain/reference_chain.h"
#include "tests/support/file_bytes.h"
#include "tests/support/local_server.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <thread>
#include <vector>

namespace {

using extract::DocumentName;
using extract::PageWorkerSlot;
using extract::ProcessPage;

// The worked example: title "My First Post", body "<p>Hello world.</p><p>Second paragraph.</p>".
std::string WordPressPage(const std::string& body = "<p>Hello world.</p><p>Second paragraph.</p>")
{
    return "<!DOCTYPE html>\r\n<html><head><title>My First Post | Blog</title>\n<link rel=\"stylesheet\" "
           "href=\"/wp-content/themes/basic/style.css\"><script>var x = '<p>not text</p>';</script>"
           "<style>p { color: red }</style></head><body><article class=\"post\"><h1 class=\"post-title "
           "entry-title\" itemprop=\"headline\">My First Post</h1><div class=\"post-body entry-content\" id=\"c\">" +
           body + "</div><!-- end of .post-entry --></article></body></html>";
}

const std::string kExampleDocument = "<h1>My First Post</h1>\n<p>Hello world.</p>\n<p>Second paragraph.</p>\n";

class PageWorkerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        core::ResetCrawlJob();
        core::CreateMessages();
        core::LoadLanguage("english");
        // A folder name with an apostrophe and a non-ASCII letter must not matter.
        core::SiteDir = site_.Path() + "/Sitio d'Año/";
        platform::CreateFolder(core::SiteDir);
        core::ImagesDir = core::SiteDir + "imagenes/";
        platform::CreateFolder(core::ImagesDir);
        core::CrawlJob.BlogType = "WP";
        core::CrawlJob.ExportExcel = 1;
    }
    void TearDown() override
    {
        core::ResetCrawlJob();
        core::SiteDir.clear();
        core::ImagesDir.clear();
    }

    // Writes the page file the downloader would have saved and runs a worker on it.
    PageWorkerSlot Process(const std::string& url, const std::string& page)
    {
        PageWorkerSlot slot;
        slot.Url = url;
        slot.TempFile = PageFile();
        testsupport::WriteWholeFile(slot.TempFile, page);
        ProcessPage(slot);
        return slot;
    }
    std::string PageFile() const { return pages_.File("index.html"); }
    std::string Document(const std::string& name) const { return testsupport::ReadWholeFile(core::SiteDir + name); }
    std::set<std::string> Documents() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(core::SiteDir))
            if (entry.is_regular_file())
                names.insert(entry.path().filename().string());
        return names;
    }

    testsupport::TempDir site_;
    testsupport::TempDir pages_;
};

TEST(DocumentName, FollowsTheUrlPath)
{
    const std::pair<std::string, std::string> rows[] = {
        {"http://blog.example", "$_PaginaInicial.html"},
        {"http://blog.example/", "$_PaginaInicial.html"},
        {"http://blog.example/?p=1", "$_PaginaInicial.html"},
        {"http://blog.example/?p=2", "$_PaginaInicial.html"},
        {"https://blog.example/2019/05/my-first-post/", "2019-05-my-first-post.html"},
        {"http://blog.example/category/news/page/2/", "category-news-page-2.html"},
        {"http://blog.example/about", "about.html"},
        {"http://blog.example/archive.HTML", "archive.HTML"},
        {"http://blog.example/a/b?p=1", "a-b.html"},
        {"http://blog.example/a//", "a-.html"},
        {"http://blog.example/%2e%2e/%2E%2E/x", "%2e%2e-%2E%2E-x.html"},
        {"http://blog.example/../etc/passwd", "..-etc-passwd.html"},
        {"http://blog.example/..", "...html"},
        {"http://blog.example/page#part", "page#part.html"},
        {"http://blog.example/page?x#part", "page.html"},
        {"http://blog.example/ /", "$_PaginaInicial.html"},
        {"http://blog.example/html", "html.html"},
        {"http://blog.example/caf%C3%A9/", "caf%C3%A9.html"},
        {"no scheme/at/all", "$_PaginaInicial.html"},
    };
    for (const auto& [url, name] : rows)
        EXPECT_EQ(DocumentName(url), name) << url;
}

TEST_F(PageWorkerTest, ReadingRepairsTheTextAndDropsMarkAndLineBreaks)
{
    testsupport::WriteWholeFile(PageFile(), "\xEF\xBB\xBF<p>a\r\nb\rc\nd \xFF\xFE</p>\r\n");
    EXPECT_EQ(extract::ReadPageFile(PageFile()), "<p>abcd \xEF\xBF\xBD\xEF\xBF\xBD</p>");

    // Nothing to read: a missing file, a folder, a FIFO (which must not hold the worker).
    const std::string fifo = pages_.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {pages_.File("missing"), pages_.Path(), fifo})
        EXPECT_FALSE(extract::ReadPageFile(path).has_value()) << path;
}

TEST_F(PageWorkerTest, WorkedExampleAndTheMinimumWordCount)
{
    struct Row {
        std::int64_t minWords;
        bool written;
        std::int64_t numPalabras;
    };
    // The example counts W = 5: seven words less the two spaces of its title.
    for (const Row& row : {Row{0, true, 0}, Row{5, true, 5}, Row{6, false, 0}, Row{300, false, 0}}) {
        core::ResetCrawlJob();
        core::CrawlJob.BlogType = "WP";
        core::CrawlJob.ExportExcel = 1;
        core::CrawlJob.MinWords = row.minWords;
        const PageWorkerSlot slot = Process("http://blog.example/2019/05/my-first-post/", WordPressPage());
        EXPECT_EQ(slot.Status, "OK");
        EXPECT_EQ(slot.Done, 1);
        EXPECT_FALSE(platform::FileExists(PageFile())) << "the page file is deleted in every case";
        EXPECT_EQ(slot.PageText.find('\n'), std::string::npos);
        if (!row.written) {
            EXPECT_EQ(slot.DocName, "") << row.minWords;
            EXPECT_EQ(core::CrawlJob.Saved, 0);
            EXPECT_TRUE(core::CrawlJob.Results.empty());
            EXPECT_TRUE(Documents().empty());
            continue;
        }
        EXPECT_EQ(slot.DocName, "2019-05-my-first-post.html");
        EXPECT_EQ(Document(slot.DocName), kExampleDocument);
        EXPECT_EQ(core::CrawlJob.Saved, 1);
        ASSERT_EQ(core::CrawlJob.Results.size(), 1u);
        const core::STRDatosURL& row0 = core::CrawlJob.Results[0];
        EXPECT_EQ(row0.Url, "http://blog.example/2019/05/my-first-post/");
        EXPECT_EQ(row0.ArchivoHTML, "2019-05-my-first-post.html");
        EXPECT_EQ(row0.numPalabras, row.numPalabras);
        EXPECT_EQ(row0.Imagenes, ""); // images off
        std::filesystem::remove(core::SiteDir + slot.DocName);
    }
}

TEST_F(PageWorkerTest, BlogTypes)
{
    const std::string unknownPage =
        "<html><head><title> Spaced title </title></head><body><p>Body text</p></body></html>";
    struct Row {
        std::string type, page, document;
    };
    const Row rows[] = {
        {"wp", WordPressPage(), kExampleDocument},
        // The whole page, cleaned: its head goes, the body tags stay.
        {"DESCONOCIDO", unknownPage, "<h1> Spaced title </h1>\n<body>\n<p>Body text</p>\n</body>"},
        {"desconocido", "<html><title lang=\"en\">T</title><p>Body</p></html>",
         "<h1>WITHOUT TITLE</h1>\nT\n<p>Body</p>\n"},
        {"Blogger", unknownPage, "<h1>WITHOUT TITLE</h1>\n<body>\n<p>Body text</p>\n</body>"},
    };
    for (const Row& row : rows) {
        core::CrawlJob.BlogType = row.type;
        const PageWorkerSlot slot = Process("http://blog.example/post/", row.page);
        EXPECT_EQ(Document("post.html"), row.document) << row.type;
    }
    // WordPress rejects a page without its asset paths; a page of blanks gives nothing either.
    core::CrawlJob.BlogType = "WP";
    EXPECT_EQ(Process("http://blog.example/plain/", unknownPage).DocName, "");
    core::CrawlJob.BlogType = "DESCONOCIDO";
    EXPECT_EQ(Process("http://blog.example/blank/", "  <script>x</script>  ").DocName, "");
    EXPECT_EQ(Process("http://blog.example/missing/", "").DocName, "");
    EXPECT_EQ(core::CrawlJob.Saved, 4);
}

TEST_F(PageWorkerTest, SpreadsheetOptionOffReadsAndDeletesButWritesNothing)
{
    core::CrawlJob.ExportExcel = 0;
    const PageWorkerSlot slot = Process("http://blog.example/2019/05/my-first-post/", WordPressPage());
    EXPECT_EQ(slot.Status, "OK");
    EXPECT_EQ(slot.DocName, "");
    EXPECT_EQ(slot.Done, 1);
    EXPECT_FALSE(slot.PageText.empty());
    EXPECT_FALSE(platform::FileExists(PageFile()));
    EXPECT_EQ(Documents(), std::set<std::string>{});
    EXPECT_EQ(core::CrawlJob.Saved, 0);
    EXPECT_TRUE(core::CrawlJob.Results.empty());

    // A page file that cannot be opened stays where it is.
    PageWorkerSlot missing;
    missing.TempFile = pages_.File("never-saved.html");
    ProcessPage(missing);
    EXPECT_EQ(missing.Status, "OK");
    EXPECT_EQ(missing.PageText, "");
}

TEST_F(PageWorkerTest, ImagesSavedCountedOrLeftRemote)
{
    testsupport::TempDir served;
    testsupport::WriteWholeFile(served.File("up/photo.png"), "PNG");
    testsupport::LocalServer server(testsupport::FilesSite(served.Path()));
    ASSERT_TRUE(server.Running());
    const std::string remote = server.Url("/up/photo.png");
    const std::string body =
        "<p>Text.</p><p><img src=\"" + remote + "\" alt=\"Photo\"></p><p><img src=\"" + remote + "?v=2\"></p>";
    struct Row {
        std::int8_t saveImages, keepExternal;
        std::string document, imagenes;
        std::int64_t count;
    };
    const Row rows[] = {
        {0, 0, "<h1>My First Post</h1>\n<p>Text.</p>\n", "", 0},
        {1, 1,
         "<h1>My First Post</h1>\n<p>Text.</p>\n<p><img src=\"" + remote + "\" alt=\"Photo\"></p>\n<p><img src=\"" +
             remote + "?v=2\"></p>\n",
         "", 2},
        {1, 0,
         "<h1>My First Post</h1>\n<p>Text.</p>\n<p><img src=\"./imagenes/photo.png\"></p>\n<p><img "
         "src=\"./imagenes/photo.png\"></p>\n",
         "./imagenes/photo.png\n./imagenes/photo.png\n", 2},
    };
    std::int64_t images = 0;
    for (const Row& row : rows) {
        core::CrawlJob.SaveImages = row.saveImages;
        core::CrawlJob.KeepExternalImages = row.keepExternal;
        const PageWorkerSlot slot = Process("http://blog.example/post/", WordPressPage(body));
        EXPECT_EQ(Document("post.html"), row.document);
        EXPECT_EQ(slot.ImageCount, row.count);
        EXPECT_EQ(core::CrawlJob.Results.back().Imagenes, row.imagenes);
        images += row.count;
        EXPECT_EQ(core::CrawlJob.Images, images);
    }
    EXPECT_EQ(testsupport::ReadWholeFile(core::ImagesDir + "photo.png"), "PNG");
    EXPECT_EQ(server.CountRequests("/up/photo.png"), 1u);
}

TEST_F(PageWorkerTest, ADocumentHeldByAnotherWorkerIsNotWrittenAndALaterOneReplacesIt)
{
    extract::DocumentFile held;
    ASSERT_TRUE(held.Create(core::SiteDir + "a-b.html"));
    ASSERT_TRUE(held.Write("first worker's text"));
    const PageWorkerSlot blocked = Process("http://blog.example/a/b?p=2", WordPressPage());
    EXPECT_EQ(blocked.DocName, "");
    EXPECT_EQ(core::CrawlJob.Saved, 0);
    held.Close();
    EXPECT_EQ(Document("a-b.html"), "first worker's text");

    const PageWorkerSlot later = Process("http://blog.example/a/b?p=3", WordPressPage());
    EXPECT_EQ(later.DocName, "a-b.html");
    EXPECT_EQ(Document("a-b.html"), kExampleDocument);
    EXPECT_EQ(core::CrawlJob.Saved, 1);
}

TEST(DocumentName, ALongNameIsShortenedToFitTheFileSystem)
{
    // 250 + ".html" is the longest name kept as it is.
    EXPECT_EQ(DocumentName("http://h/" + std::string(250, 'x')), std::string(250, 'x') + ".html");

    const std::string deep = "http://h/2019/05/" + std::string(150, 'a') + "/" + std::string(150, 'b') + "/";
    const std::string name = DocumentName(deep);
    EXPECT_EQ(name.size(), 255u);
    EXPECT_TRUE(name.starts_with("2019-05-" + std::string(150, 'a') + "-bbb")) << name;
    EXPECT_TRUE(name.ends_with(".html")) << name;
    EXPECT_EQ(DocumentName(deep), name); // the same every time
    // Names that differ only behind the cut stay apart; an ".HTML" of the address stays.
    EXPECT_NE(DocumentName(deep + "c/"), name);
    EXPECT_TRUE(DocumentName("http://h/" + std::string(300, 'x') + ".HTML").ends_with(".HTML"));
    // The cut never splits a character: "é" is two bytes, on either side of the cut.
    std::string accents;
    for (int i = 0; i < 150; ++i)
        accents += "\xC3\xA9";
    for (std::size_t pad = 0; pad < 4; ++pad) {
        const std::string shortened = DocumentName("http://h/" + std::string(pad, 'p') + accents);
        EXPECT_GE(shortened.size(), 254u);
        EXPECT_LE(shortened.size(), 255u);
        EXPECT_TRUE(platform::IsValidUtf8(shortened)) << pad;
        EXPECT_TRUE(shortened.ends_with(".html"));
    }
    // Bytes that are no characters at all still give a name that fits.
    for (const std::string& bytes : {std::string(300, '\x80'), std::string(300, 'x') + std::string(8, '\x80')}) {
        const std::string fitted = extract::FitFileNameLength(bytes);
        EXPECT_LE(fitted.size(), 255u);
        EXPECT_TRUE(fitted.ends_with("\x80\x80\x80\x80\x80")) << fitted.size();
    }
}

TEST_F(PageWorkerTest, ANameLongerThanTheFileSystemAllowsIsWrittenShortened)
{
    const PageWorkerSlot slot = Process("http://blog.example/" + std::string(251, 'x') + "/", WordPressPage());
    ASSERT_EQ(slot.DocName.size(), 255u);
    EXPECT_EQ(slot.DocName, DocumentName("http://blog.example/" + std::string(251, 'x') + "/"));
    EXPECT_EQ(Documents(), std::set<std::string>{slot.DocName});
    EXPECT_EQ(Document(slot.DocName), kExampleDocument);
    EXPECT_EQ(core::CrawlJob.Saved, 1);
    ASSERT_EQ(core::CrawlJob.Results.size(), 1u);
    EXPECT_EQ(core::CrawlJob.Results[0].ArchivoHTML, slot.DocName);
}

// Large pages whose steps gave up: a closed script, then an unclosed one followed by millions
// of short tags (the first script's code reached the document; its "<" keeps it from the
// cleaning's own script step), and an ordinary page with one head and more than 10 MB of
// paragraphs (the head step gave up and the title appeared again in the body).
TEST_F(PageWorkerTest, LargePagesLoseTheirScriptsAndTheirHead)
{
    struct Row {
        std::string type, page, start, absentBehindIt;
    };
    const Row rows[] = {
        {"Blogger",
         "<p>Intro words</p><script>if (a<b) secretCode();</script><p>More</p><script>" +
             reference::Repeat("<i>", 8'000'000) + "</p>",
         "<h1>WITHOUT TITLE</h1>\n<p>Intro words</p>\n<p>More</p>\n", "secretCode"},
        {"DESCONOCIDO",
         "<html><head><title>Only Title</title></head><body>" +
             reference::Repeat("<p>plain paragraph text</p>", 12'000'000) + "</body></html>",
         "<h1>Only Title</h1>\n", "Only Title"},
    };
    for (const Row& row : rows) {
        core::CrawlJob.BlogType = row.type;
        const PageWorkerSlot slot = Process("http://blog.example/big/", row.page);
        ASSERT_EQ(slot.DocName, "big.html") << row.type;
        const std::string document = Document("big.html");
        EXPECT_TRUE(document.starts_with(row.start)) << document.substr(0, 80);
        EXPECT_EQ(document.find(row.absentBehindIt, row.start.size()), std::string::npos) << row.type;
    }
}

// 4 MB of an unclosed comment or of one endless tag: where the tag-free text still held the
// markup, the word count counted its fragments and the page passed the minimum.
TEST_F(PageWorkerTest, UnclosedMarkupAddsNoWords)
{
    core::CrawlJob.BlogType = "Blogger";
    core::CrawlJob.MinWords = 50;
    for (const std::string& middle :
         {reference::Repeat("<!-- x ", 4'000'000), "<div " + reference::Repeat("a=b ", 4'000'000) + ">",
          reference::Repeat("<p title=\"a> ", 4'000'000)}) {
        const PageWorkerSlot slot =
            Process("http://blog.example/few/", "<p>just a few words here</p>" + middle + "<p>End</p>");
        EXPECT_EQ(slot.DocName, "") << middle.substr(0, 20);
    }
    EXPECT_EQ(core::CrawlJob.Saved, 0);
    // The same words with the minimum met are counted as such: 6 and the untitled title's 2,
    // less its 1 space.
    core::CrawlJob.MinWords = 7;
    Process("http://blog.example/few/",
            "<p>just a few words here</p>" + reference::Repeat("<!-- x ", 4'000'000) + "<p>End</p>");
    ASSERT_EQ(core::CrawlJob.Results.size(), 1u);
    EXPECT_EQ(core::CrawlJob.Results[0].numPalabras, 7);
}

// A document too large to be copied for its word count is counted in its own buffer and made
// again from the page: the same words and the same document as a small one, whatever the blog
// type, the flags or whether the minimum is met.
TEST(CleanDocument, ALargeDocumentIsCountedAndMadeLikeASmallOne)
{
    std::string body;
    for (int i = 0; body.size() < 3 * extract::kCountInPlaceFrom / 2; ++i)
        body += "<p class=\"c\">Paragraph " + std::to_string(i) +
                " has words enough to keep the document large, many " +
                "more words than markup, and <a href=\"https://h.example/" + std::to_string(i) +
                "\" target=\"_blank\">a link</a><img src=\"/i.png\"></p>";
    const std::string small = WordPressPage("<p>Few words only.</p>"), large = WordPressPage(body);
    struct Row {
        const std::string& page;
        const char* type;
        bool images, links;
    };
    const Row rows[] = {{small, "WP", false, true},      {small, "WP", true, false}, {small, "Blogger", false, true},
                        {small, "Blogger", true, false}, {large, "WP", false, true}, {large, "Blogger", true, false}};
    for (const Row& r : rows) {
        const extract::PageSource source{r.page, r.type, "WITHOUT TITLE"};
        const extract::DocumentText composed = extract::ComposeDocument(source);
        ASSERT_TRUE(composed.yieldsDocument);
        const std::string expected = extract::CleanHtml(composed.text, true, true, r.images, r.links, false);
        const std::int64_t words = std::max<std::int64_t>(
            extract::CountWords(extract::CleanHtml(expected, false, true, false, false, false), "w") -
                std::count(composed.title.begin(), composed.title.end(), ' '),
            0);
        for (const std::int64_t minWords : {words, words + 1}) {
            std::string document = composed.text;
            EXPECT_EQ(extract::CleanDocument(document, composed.title, source, r.images, r.links, minWords), words)
                << r.type << " " << r.page.size();
            // Compared without printing: megabytes.
            if (minWords == words) {
                EXPECT_TRUE(document == expected) << r.type << " " << r.page.size();
            }
        }
    }
}

TEST_F(PageWorkerTest, TenWorkersAtOnceGiveTenWholeResultRows)
{
    core::CrawlJob.KeepExternalImages = 1;
    core::CrawlJob.SaveImages = 1;
    std::vector<PageWorkerSlot> slots(10);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        slots[i].Url = "http://blog.example/post-" + std::to_string(i) + "/";
        slots[i].TempFile = pages_.File("page-" + std::to_string(i));
        testsupport::WriteWholeFile(slots[i].TempFile,
                                    WordPressPage(std::string(i, 'x') + "<p><img src=\"http://x.invalid/a.png\"></p>"));
    }
    std::vector<std::thread> threads;
    for (PageWorkerSlot& slot : slots)
        threads.emplace_back([&slot] { ProcessPage(slot); });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(core::CrawlJob.Saved, 10);
    EXPECT_EQ(core::CrawlJob.Images, 10);
    ASSERT_EQ(core::CrawlJob.Results.size(), 10u);
    std::set<std::string> names;
    for (const core::STRDatosURL& row : core::CrawlJob.Results) {
        EXPECT_EQ(DocumentName(row.Url), row.ArchivoHTML);
        names.insert(row.ArchivoHTML);
    }
    EXPECT_EQ(names.size(), 10u);
    EXPECT_EQ(Documents(), names);
}

} // namespace
