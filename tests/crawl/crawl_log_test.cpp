// Log lines, the counters line, the elapsed time and the small texts of a crawl run.
#include "core/crawl_job.h"
#include "core/crawl_log.h"
#include "crawl/crawl_run.h"
#include "crawl/downloader_run.h"
#include "crawl/url_canonical.h"
#include "crawl_test_support.h"
#include "platform/regex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// CrawlJob is global: the counters are set directly here and reset at the end so that later tests
// start clean.
TEST(CrawlTexts, CountersLine)
{
    core::CrawlJob.Threads = 3;
    core::CrawlJob.Added = 120;
    core::CrawlJob.Saved = 45;
    core::CrawlJob.Images = 7;
    core::CrawlJob.SaveImages = 0;
    // When SaveImages is 0 the line shows OFF instead of the image count, and numbers are printed
    // as they are, a negative thread count included.
    EXPECT_EQ(core::CountersLineText(), "Th: 3 - Added: 120 - Saved: 45 - IMGs: OFF");
    core::CrawlJob.SaveImages = 1;
    core::CrawlJob.Threads = -1;
    EXPECT_EQ(core::CountersLineText(), "Th: -1 - Added: 120 - Saved: 45 - IMGs: 7");
    core::ResetCrawlJob();
}

TEST(CrawlTexts, ElapsedTime)
{
    struct Case {
        std::int64_t seconds;
        const char* text;
    };
    // Hours, minutes and seconds always take two digits, and days appear only from 86400 seconds
    // on. For example, 86400+3661 is one day plus 3661 seconds, which is 1h 1m 1s, so
    // "1d01h01m01s". A negative value shows as zero.
    const Case cases[] = {
        {0, "00h00m00s"},
        {3723, "01h02m03s"},
        {86399, "23h59m59s"},
        {86400 + 3661, "1d01h01m01s"},
        {10 * 86400, "10d00h00m00s"},
        {-5, "00h00m00s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(crawl::ElapsedText(c.seconds), c.text) << c.seconds;
}

TEST(CrawlTexts, BaseUrlAndSiteFolderNames)
{
    // The base URL keeps everything up to and including the last "/", so a text with no slash
    // gives "".
    EXPECT_EQ(crawl::GetBaseUrl("https://myblog/a/b"), "https://myblog/a/");
    EXPECT_EQ(crawl::GetBaseUrl("https://myblog/a/b/"), "https://myblog/a/b/");
    EXPECT_EQ(crawl::GetBaseUrl("no slash"), "");
    for (const char* good : {"myblog", "MyBlog.example", "127.0.0.1", "a..b", "x y"})
        EXPECT_TRUE(crawl::IsUsableSiteFolderName(good)) << good;
    // Empty names, ".", "..", a name that is only "." with spaces around it, and names holding
    // either slash are refused; dots or spaces inside a longer name are allowed.
    for (const char* bad : {"", ".", "..", " . ", "a\\b", "a/b"})
        EXPECT_FALSE(crawl::IsUsableSiteFolderName(bad)) << bad;
}

TEST(CrawlTexts, OutsideTextFitsOneLogLine)
{
    // CR, LF, tab, DEL and NUL each become one space. Each of the three encoded line-break
    // characters also becomes one space, while the last multi-byte character is kept. A byte that
    // is not valid UTF-8 becomes the replacement character.
    const std::pair<std::string, std::string> rows[] = {
        {"404 Not Found", "404 Not Found"},
        {"a\r\n[OK] forged\tb\x7F", "a  [OK] forged b "},
        {"caf\xC3\xA9 \xC2\x85 \xE2\x80\xA8 \xE2\x80\xA9 \xE2\x80\xA7", "caf\xC3\xA9       \xE2\x80\xA7"},
        {"bad \xFF", "bad \xEF\xBF\xBD"},
        {std::string("nul\0x", 5), "nul x"},
    };
    for (const auto& [text, line] : rows)
        EXPECT_EQ(core::OneLineText(text), line) << text;
}

TEST(CrawlTexts, LogLineWithAndWithoutTime)
{
    EXPECT_EQ(core::LogLineText(" ", false), " ");
    // With time on, the text gets a "[hh:mm:ss]: " prefix; without it, the text passes through
    // unchanged.
    const platform::Regex timed(R"(^\[\d\d:\d\d:\d\d\]: \[ADDED\] x$)");
    EXPECT_TRUE(platform::RegexFindFirst(timed, core::LogLineText("[ADDED] x", true)).has_value())
        << core::LogLineText("[ADDED] x", true);
}

class CrawlLogFileTest : public crawl_test::ProgramDirTest {
protected:
    // Resets the shared job and the start URL, which the crawl functions read as globals.
    void TearDown() override
    {
        core::ResetCrawlJob();
        core::StartUrlNormalized.clear();
        ProgramDirTest::TearDown();
    }
    // A failed ASSERT inside this helper ends only the helper, not the test that called it.
    void OpenLog() { ASSERT_TRUE(core::CrawlJob.LogFile.Create(PathOf("log.txt"))); }
};

TEST_F(CrawlLogFileTest, LinesStandInTheFileOldestFirstWithCrLf)
{
    OpenLog();
    core::WriteLog("first", false, true, false);
    core::WriteLog(" ", false, true, false);
    core::WriteLog("not in the file", false, false, false);
    core::WriteLog("caf\xC3\xA9", false, true, true);
    core::CrawlJob.LogFile.Close();
    // A false third argument keeps a line out of the file; the lines that are written follow call
    // order, each ending in CRLF.
    EXPECT_EQ(ReadFile("log.txt"), "first\r\n \r\ncaf\xC3\xA9\r\n");
}

TEST_F(CrawlLogFileTest, PagesOfTheStartHostAreAddedOthersDeleted)
{
    OpenLog();
    core::StartUrlNormalized = "https://myblog/";
    WriteFile("index.html", "a");
    WriteFile("x", "b");
    std::vector<core::STRDatosURL> list;
    crawl::DownloadedPagesState state;
    state.outputDir = dir_.string() + "/";
    MakeFolder("sub");
    WriteFile("sub/elsewhere", "c");
    crawl::AddDownloadedPage({"https://myblog/", "text/html", PathOf("index.html")}, list, state);
    crawl::AddDownloadedPage({"https://cdn/x", "text/html", PathOf("x")}, list, state);
    crawl::AddDownloadedPage({"https://www.myblog/y", "text/html", PathOf("y")}, list, state); // no file: harmless
    // ASCII hosts compare exactly, so MyBlog does not match myblog. No file z exists, so there is
    // nothing to delete.
    crawl::AddDownloadedPage({"https://MyBlog/z", "text/html", PathOf("z")}, list, state);     // host case differs
    // Paths outside the output folder, the run's own log file, and a name that the system
    // would cut short are never recorded or deleted.
    WriteFile("kept", "d");
    for (const std::string& outside : {PathOf("sub/elsewhere"), PathOf("sub/../x"), PathOf(".."), PathOf("log.txt"),
                                       PathOf("kept") + std::string("\0.html", 6)}) {
        // Each path is offered once with a start-host URL, which would be recorded, and once with
        // another host's URL, which would be deleted, so both branches are checked.
        crawl::AddDownloadedPage({"https://myblog/a", "text/html", outside}, list, state);
        crawl::AddDownloadedPage({"https://cdn/b", "text/html", outside}, list, state);
    }
    EXPECT_TRUE(Exists("sub/elsewhere"));
    EXPECT_TRUE(Exists("kept"));
    core::CrawlJob.LogFile.Close();

    // Only the start host's page is recorded and counted in Added; the cdn page's file x is
    // deleted.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Url, "https://myblog/");
    EXPECT_EQ(list[0].filetype, "text/html");
    EXPECT_EQ(list[0].ficheroSalidaActual, PathOf("index.html"));
    EXPECT_EQ(list[0].esImagen, 0);
    EXPECT_EQ(core::CrawlJob.Added, 1);
    EXPECT_TRUE(Exists("index.html"));
    EXPECT_FALSE(Exists("x"));
    const std::string log = ReadFile("log.txt");
    // The group captures the TEMPFILE path so that it can be compared with the real file path.
    const platform::Regex line(R"(^\[\d\d:\d\d:\d\d\]: \[ADDED\] https://myblog/, \[TEMPFILE\](.*)\r\n$)");
    const auto m = platform::RegexFindFirst(line, log);
    ASSERT_TRUE(m.has_value()) << log;
    EXPECT_EQ(m->Group(log, 1), PathOf("index.html"));
}

// A start host with letters outside ASCII: the canonical start URL escapes them, the
// downloader logs the host in its "xn--" form.
TEST_F(CrawlLogFileTest, PagesOfAHostWithLettersOutsideAsciiAreAdded)
{
    core::StartUrlNormalized = crawl::NormalizeUrl(
        "http://B\xC3\x9C"
        "cher.example/");
    // The ASCII letters are lowered and the non-ASCII bytes are percent-escaped as they stand.
    ASSERT_EQ(core::StartUrlNormalized, "http://b%C3%9Ccher.example/");
    for (const char* name : {"index.html", "a", "b"})
        WriteFile(name, "page");
    std::vector<core::STRDatosURL> list;
    crawl::DownloadedPagesState state;
    state.outputDir = dir_.string() + "/";
    crawl::AddDownloadedPage({"http://xn--bcher-kva.example/", "text/html", PathOf("index.html")}, list, state);
    crawl::AddDownloadedPage({"http://www.xn--bcher-kva.example/a", "text/html", PathOf("a")}, list, state);
    crawl::AddDownloadedPage({"http://xn--bcher-kva.example:8080/b", "text/html", PathOf("b")}, list, state);

    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Url, "http://xn--bcher-kva.example/");
    EXPECT_EQ(list[1].Url, "http://xn--bcher-kva.example:8080/b");
    EXPECT_FALSE(Exists("a"));
}

// The downloader quotes a line break or a tab in a saved file's path escaped and the reader
// undoes that: a folder named so must not split the "[ADDED] " line.
TEST_F(CrawlLogFileTest, AnAddedFileWithControlCharactersInItsNameStaysOnOneLine)
{
    OpenLog();
    core::StartUrlNormalized = "https://myblog/";
    const std::string file =
        "a\nb\tc\r\xC2\x85"
        "d";
    WriteFile(file, "page");
    std::vector<core::STRDatosURL> list;
    crawl::DownloadedPagesState state;
    state.outputDir = dir_.string() + "/";
    crawl::AddDownloadedPage({"https://myblog/", "text/html", PathOf(file)}, list, state);
    core::CrawlJob.LogFile.Close();

    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].ficheroSalidaActual, PathOf(file)); // the record keeps the real name
    const std::string log = ReadFile("log.txt");
    // The first CR or LF in the whole log is the final line ending, which shows the added line did
    // not split.
    EXPECT_EQ(log.find_first_of("\r\n"), log.size() - 2) << log;
    // LF, tab and CR each become a space, and so does the two-byte break character, giving "a b c
    // d".
    EXPECT_TRUE(log.ends_with("[ADDED] https://myblog/, [TEMPFILE]" + PathOf("a b c  d") + "\r\n")) << log;
}

} // namespace
