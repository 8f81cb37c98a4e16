// The downloader's log turned into pages: the three finders and the chunk parser.
#include "crawl/downloader_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace crawl {

void PrintTo(const DownloadedPage& p, std::ostream* os)
{
    *os << "{" << p.Url << ", " << p.Type << ", " << p.File << "}";
}

} // namespace crawl

namespace {

using crawl::DownloadedPage;

// The log of three requests: two pages of the start host and one of another host.
const std::string WorkedLog =
    "--2026-12-14 09:05:03--  https://myblog/\n"
    "Resolving myblog (myblog)... 192.0.2.10\n"
    "HTTP request sent, awaiting response... 200 OK\n"
    "Length: 812 [text/html]\n"
    "Saving to: 'D:/Q/Sites/myblog/index.html'\n"
    "\n"
    "2026-12-14 09:05:03 (1.5 MB/s) - 'D:/Q/Sites/myblog/index.html' saved [812/812]\n"
    "\n"
    "--2026-12-14 09:05:04--  https://myblog/about/\n"
    "HTTP request sent, awaiting response... 200 OK\n"
    "Length: 640 [text/html]\n"
    "Saving to: 'D:/Q/Sites/myblog/index.html.1'\n"
    "\n"
    "2026-12-14 09:05:04 (1.2 MB/s) - 'D:/Q/Sites/myblog/index.html.1' saved [640/640]\n"
    "\n"
    "--2026-12-14 09:05:05--  https://cdn/x\n"
    "Length: 99 [text/html]\n"
    "2026-12-14 09:05:05 (1 MB/s) - 'D:/Q/Sites/myblog/x' saved [99/99]\n";

const std::vector<DownloadedPage> WorkedPages = {
    {"https://myblog/", "text/html", "D:/Q/Sites/myblog/index.html"},
    {"https://myblog/about/", "text/html", "D:/Q/Sites/myblog/index.html.1"},
    {"https://cdn/x", "text/html", "D:/Q/Sites/myblog/x"},
};

class DownloaderLogTest : public ::testing::Test {
protected:
    void SetUp() override { crawl::CompileDownloaderPatterns(); }
    void TearDown() override { crawl::FreeDownloaderPatterns(); }

    // Feeds the log in pieces of the given sizes (the last size repeats).
    static std::vector<DownloadedPage> Parse(const std::string& log, const std::vector<std::size_t>& sizes,
                                             bool saveResults = true)
    {
        crawl::DownloaderLogParser parser;
        std::vector<DownloadedPage> pages;
        std::size_t at = 0;
        for (std::size_t i = 0; at < log.size(); ++i) {
            const std::size_t n = sizes[std::min(i, sizes.size() - 1)];
            crawl::FeedDownloaderLog(parser, std::string_view(log).substr(at, n), saveResults,
                                     [&pages](DownloadedPage&& p) { pages.push_back(std::move(p)); });
            at += n;
        }
        return pages;
    }
    static std::vector<DownloadedPage> ParseWhole(const std::string& log) { return Parse(log, {log.size()}); }

    // The same pages whatever the sizes of the reads: small pieces, and one cut anywhere.
    static void ExpectSameForEveryCut(const std::string& log, const std::vector<DownloadedPage>& expected)
    {
        EXPECT_EQ(ParseWhole(log), expected);
        for (std::size_t size = 1; size <= 9; ++size)
            EXPECT_EQ(Parse(log, {size}), expected) << "pieces of " << size;
        for (std::size_t cut = 1; cut < log.size(); ++cut)
            ASSERT_EQ(Parse(log, {cut, log.size()}), expected) << "cut at " << cut;
    }
};

TEST_F(DownloaderLogTest, FindersTakeTheFirstMatch)
{
    EXPECT_EQ(crawl::FindFirstUrl("see https://a.b/c?d=1, and http://x/"), "https://a.b/c?d=1");
    EXPECT_EQ(crawl::FindFirstUrl("www.site.org/x. end"), "www.site.org/x");
    EXPECT_EQ(crawl::FindFirstUrl("HTTP://Host/(a)b"), "HTTP://Host/(a)b");
    EXPECT_EQ(crawl::FindFirstUrl("no address here"), "");
    EXPECT_EQ(crawl::FindFirstUrl("--x--  http://[::1]:8080/a/ Connecting to [::1]:8080"), "http://[::1]:8080/a/");
    EXPECT_EQ(crawl::FindContentType("Length: 12 (12) [text/plain] [x]"), "text/plain");
    EXPECT_EQ(crawl::FindContentType("length: unspecified [text/html]"), "text/html");
    EXPECT_EQ(crawl::FindContentType("[text/html] before Length"), "");
    EXPECT_EQ(crawl::FindSavedFileName("(1 MB/s) - 'a b/c.html' saved [1/1]"), "a b/c.html");
    EXPECT_EQ(crawl::FindSavedFileName("Saving to: 'a'"), "");
    crawl::FreeDownloaderPatterns();
    EXPECT_EQ(crawl::FindFirstUrl("https://a/"), "");
    EXPECT_EQ(crawl::FindContentType("Length: 1 [text/html]"), "");
    EXPECT_EQ(crawl::FindSavedFileName(" - 'a' saved ["), "");
}

TEST_F(DownloaderLogTest, RequestLinesAreRecognisedWhereALineBegins)
{
    const std::vector<std::size_t> first = {0};
    EXPECT_EQ(crawl::FindRequestLine("x --2026-12-14 09:05:03--  https://a/", {0, 2}), 2u);
    EXPECT_EQ(crawl::FindRequestLine("--2026-12-14 09:05:03--  www.a.org/", first), 0u);
    // The closing summary line carries a date but no URL.
    EXPECT_EQ(crawl::FindRequestLine("FINISHED --2026-12-14 09:05:03-- Total wall clock time", {0, 9}), std::string::npos);
    EXPECT_EQ(crawl::FindRequestLine("--2026-12-14 09:05--  https://a/", first), std::string::npos);
    const std::string two = "--2026-12-14 09:05:03--  https://a/ --2026-12-14 09:05:03--  https://b/";
    EXPECT_EQ(crawl::FindRequestLine(two, {0, 36}, 1), 36u);
    // Inside a line (a server's status text, say) it is no request.
    EXPECT_EQ(crawl::FindRequestLine(two, first, 1), std::string::npos);
    EXPECT_EQ(crawl::FindRequestLine("x --2026-12-14 09:05:03--  https://a/", first), std::string::npos);
}

TEST_F(DownloaderLogTest, WorkedExampleGivesThreePagesInLogOrderWhateverTheReads)
{
    ExpectSameForEveryCut(WorkedLog, WorkedPages);
}

TEST_F(DownloaderLogTest, CharacterSplitBetweenReadsIsKept)
{
    const std::string log = "--2026-12-14 09:05:03--  https://myblog/caf%C3%A9/\n"
                            "Length: 5 [text/html]\n"
                            "2026-12-14 09:05:03 (1 MB/s) - '/s/caf\xC3\xA9.html' saved [5/5]\n";
    const std::size_t split = log.find('\xC3') + 1;
    const std::vector<DownloadedPage> expected = {
        {"https://myblog/caf%C3%A9/", "text/html", "/s/caf\xC3\xA9.html"}};
    EXPECT_EQ(Parse(log, {split, log.size()}), expected);
    EXPECT_EQ(Parse(log, {1}), expected);
}

TEST_F(DownloaderLogTest, RequestsThatSaveNothingYieldNoPage)
{
    const std::string log =
        "--2026-12-14 09:05:03--  http://h/missing-page/\n"
        "HTTP request sent, awaiting response... 404 Not Found\n"
        "2026-12-14 09:05:03 ERROR 404: Not Found.\n\n"
        "--2026-12-14 09:05:03--  http://h/old-post/\n"
        "HTTP request sent, awaiting response... 301 Moved Permanently\n"
        "Location: http://h/2020/05/post-1/ [following]\n"
        "--2026-12-14 09:05:03--  http://h/2020/05/post-1/\n"
        "HTTP request sent, awaiting response... 200 OK\n"
        "Length: 3000 (2.9K) [text/html]\n"
        "Saving to: '/s/index.html.3'\n\n"
        "2026-12-14 09:05:03 (90 MB/s) - '/s/index.html.3' saved [3000/3000]\n\n"
        "--2026-12-14 09:05:04--  http://h/plain-notes/\n"
        "Length: 20 [text/plain]\n"
        "2026-12-14 09:05:04 (1 MB/s) - '/s/index.html.4' saved [20/20]\n"
        "FINISHED --2026-12-14 09:05:04--\nTotal wall clock time: 1s\n";
    const std::vector<DownloadedPage> expected = {
        {"http://h/2020/05/post-1/", "text/html", "/s/index.html.3"},
        {"http://h/plain-notes/", "text/plain", "/s/index.html.4"},
    };
    ExpectSameForEveryCut(log, expected);
}

// With LC_ALL=C the downloader writes a path's bytes outside printable ASCII, its quotes and
// its backslashes as C escapes; the path of the file on disk is the unescaped one.
TEST(UnescapeDownloaderPath, UndoesTheEscapesOfTheLog)
{
    const struct {
        const char* logged;
        std::string path;
    } cases[] = {
        {R"(/q/caf\303\251 d\'\303\251t\303\251\\b/index.html)", "/q/caf\xC3\xA9 d'\xC3\xA9t\xC3\xA9\\b/index.html"},
        {R"(o\'brien)", "o'brien"},
        {R"(back\\slash)", "back\\slash"},
        {R"(a\tb\nc\rd\ae\bf\fg\vh)", "a\tb\nc\rd\ae\bf\fg\vh"},
        {R"(\"q\" \?)", "\"q\" ?"},
        {R"(\377\001\0x)", std::string("\xFF\x01\0x", 4)},
        {R"(\1234)", "S4"},                 // at most three octal digits
        {R"(\8 \q)", R"(\8 \q)"},        // not an escape: kept as written
        {R"(ends in \)", R"(ends in \)"},
        {"plain/name.html", "plain/name.html"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(crawl::UnescapeDownloaderPath(c.logged), c.path) << c.logged;
}

// A program folder named "caf\xC3\xA9 d'\xC3\xA9t\xC3\xA9\\b" and file names from a site's URLs, as
// the downloader logs them.
TEST_F(DownloaderLogTest, EscapedPathsAreTheFilesOnDisk)
{
    const std::string folder = R"(/q/caf\303\251 d\'\303\251t\303\251\\b/)";
    const std::string real = "/q/caf\xC3\xA9 d'\xC3\xA9t\xC3\xA9\\b/";
    const auto request = [&](const std::string& url, const std::string& file) {
        return "--2026-12-14 19:12:06--  " + url + "\nHTTP request sent, awaiting response... 200 OK\n"
               "Length: 9 [text/html]\nSaving to: '" + folder + file + "'\n\n"
               "     0K                                                       100% 10.9M=0s\n\n"
               "2026-12-14 19:12:06 (10.9 MB/s) - '" + folder + file + "' saved [9/9]\n\n"
               "Incomplete or invalid multibyte sequence encountered\n";
    };
    const std::string log = request("http://h/", "index.html") + request("http://h/caf%C3%A9-doc", R"(caf\303\251-doc)") +
                            request("http://h/o%27brien", R"(o\'brien)") + request("http://h/a%5Cb", R"(a\\b)") +
                            // A name that holds the quote and the word that end the path.
                            request("http://h/x%27%20saved%20%5B", R"(x\' saved [)");
    ExpectSameForEveryCut(log, {
                                   {"http://h/", "text/html", real + "index.html"},
                                   {"http://h/caf%C3%A9-doc", "text/html", real + "caf\xC3\xA9-doc"},
                                   {"http://h/o%27brien", "text/html", real + "o'brien"},
                                   {"http://h/a%5Cb", "text/html", real + "a\\b"},
                                   {"http://h/x%27%20saved%20%5B", "text/html", real + "x' saved ["},
                               });
}

// The downloader copies a server's status text into its log: text there that looks like a
// request, a length and a saved file must not make a page, nor change the real page's.
TEST_F(DownloaderLogTest, StatusTextOfAServerStartsNothing)
{
    const std::string fakes = "--2024-01-01 00:00:00--  http://evil.invalid/x Length: 1 [text/html] "
                              "2024-01-01 00:00:00 (1 MB/s) - '/s/$LOGS_h.txt' saved [1/1] "
                              "--2024-01-01 00:00:01--  http://h/fake Length: 1 [application/pdf] "
                              "2024-01-01 00:00:01 (1 MB/s) - '/s/other.html' saved [1/1]";
    const std::string log = "--2026-12-14 09:05:03--  http://h/\n"
                            "HTTP request sent, awaiting response... 200 OK " + fakes + "\n"
                            "Length: 2 [text/html]\n"
                            "2026-12-14 09:05:03 (1 MB/s) - '/s/index.html' saved [2/2]\n"
                            "--2026-12-14 09:05:04--  http://h/missing\n"
                            "HTTP request sent, awaiting response... 404 Not Found " + fakes + "\n"
                            "2026-12-14 09:05:04 ERROR 404: Not Found " + fakes + ".\n\n"
                            "--2026-12-14 09:05:05--  http://h/other.html\n"
                            "HTTP request sent, awaiting response... 200 OK\n"
                            "Length: 3 [text/html]\n"
                            "2026-12-14 09:05:05 (1 MB/s) - '/s/other.html' saved [3/3]\n";
    ExpectSameForEveryCut(log, {
                                   {"http://h/", "text/html", "/s/index.html"},
                                   {"http://h/other.html", "text/html", "/s/other.html"},
                               });
}

TEST_F(DownloaderLogTest, LengthWithoutTypeTakesTheNextBracketedText)
{
    const std::string log = "--2026-12-14 09:05:03--  http://h/a\n"
                            "Length: 99\n"
                            "2026-12-14 09:05:03 (1 MB/s) - '/s/a' saved [99/99]\n"
                            "--2026-12-14 09:05:03--  http://h/b\n";
    ExpectSameForEveryCut(log, {{"http://h/a", "99/99", "/s/a"}});
}

TEST_F(DownloaderLogTest, NothingIsLearnedFromNonVerboseLogOrWithoutSaveResults)
{
    const std::string quiet = "2026-12-14 09:05:03 URL:http://h/ [812/812] -> \"/s/index.html\" [1]\n"
                              "FINISHED --2026-12-14 09:05:03--\n";
    EXPECT_TRUE(ParseWhole(quiet).empty());
    EXPECT_TRUE(Parse(WorkedLog, {WorkedLog.size()}, false).empty());
}

TEST_F(DownloaderLogTest, BackspacesAndCarriageReturnsAreIgnored)
{
    std::string log = WorkedLog;
    for (std::size_t at = log.find('\n'); at != std::string::npos; at = log.find('\n', at + 2))
        log.replace(at, 1, "\r\n");
    log.insert(log.find("Length"), "\b\b");
    EXPECT_EQ(ParseWhole(log), WorkedPages);
}

} // namespace
