// The downloader's log turned into pages: the three finders and the chunk parser.
#include "crawl/downloader_log.h"
#include "reference_downloader_log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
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
    EXPECT_EQ(crawl::FindRequestLine("FINISHED --2026-12-14 09:05:03-- Total wall clock time", {0, 9}),
              std::string::npos);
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
    const std::string log =
        "--2026-12-14 09:05:03--  https://myblog/caf%C3%A9/\n"
        "Length: 5 [text/html]\n"
        "2026-12-14 09:05:03 (1 MB/s) - '/s/caf\xC3\xA9.html' saved [5/5]\n";
    const std::size_t split = log.find('\xC3') + 1;
    const std::vector<DownloadedPage> expected = {{"https://myblog/caf%C3%A9/", "text/html", "/s/caf\xC3\xA9.html"}};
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
        {R"(\1234)", "S4"},       // at most three octal digits
        {R"(\8 \q)", R"(\8 \q)"}, // not an escape: kept as written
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
        return "--2026-12-14 19:12:06--  " + url +
               "\nHTTP request sent, awaiting response... 200 OK\n"
               "Length: 9 [text/html]\nSaving to: '" +
               folder + file +
               "'\n\n"
               "     0K                                                       100% 10.9M=0s\n\n"
               "2026-12-14 19:12:06 (10.9 MB/s) - '" +
               folder + file +
               "' saved [9/9]\n\n"
               "Incomplete or invalid multibyte sequence encountered\n";
    };
    const std::string log = request("http://h/", "index.html") +
                            request("http://h/caf%C3%A9-doc", R"(caf\303\251-doc)") +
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
    const std::string fakes =
        "--2024-01-01 00:00:00--  http://evil.invalid/x Length: 1 [text/html] "
        "2024-01-01 00:00:00 (1 MB/s) - '/s/$LOGS_h.txt' saved [1/1] "
        "--2024-01-01 00:00:01--  http://h/fake Length: 1 [application/pdf] "
        "2024-01-01 00:00:01 (1 MB/s) - '/s/other.html' saved [1/1]";
    const std::string log =
        "--2026-12-14 09:05:03--  http://h/\n"
        "HTTP request sent, awaiting response... 200 OK " +
        fakes +
        "\n"
        "Length: 2 [text/html]\n"
        "2026-12-14 09:05:03 (1 MB/s) - '/s/index.html' saved [2/2]\n"
        "--2026-12-14 09:05:04--  http://h/missing\n"
        "HTTP request sent, awaiting response... 404 Not Found " +
        fakes +
        "\n"
        "2026-12-14 09:05:04 ERROR 404: Not Found " +
        fakes +
        ".\n\n"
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
    const std::string log =
        "--2026-12-14 09:05:03--  http://h/a\n"
        "Length: 99\n"
        "2026-12-14 09:05:03 (1 MB/s) - '/s/a' saved [99/99]\n"
        "--2026-12-14 09:05:03--  http://h/b\n";
    ExpectSameForEveryCut(log, {{"http://h/a", "99/99", "/s/a"}});
}

TEST_F(DownloaderLogTest, NothingIsLearnedFromNonVerboseLogOrWithoutSaveResults)
{
    const std::string quiet =
        "2026-12-14 09:05:03 URL:http://h/ [812/812] -> \"/s/index.html\" [1]\n"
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

// The reader against its plain form (reference_downloader_log.h), which searches the whole
// pending page again on every read: the same pages for the same log, however it is cut into
// reads and whichever reads are discarded.
//
// One read: its size, and whether the run keeps the log (a run stops keeping it once its start
// page is found, when the option to save results is off).
struct Read {
    std::size_t size;
    bool save = true;
};

std::vector<DownloadedPage> ReadWith(const std::string& log, const std::vector<Read>& reads)
{
    crawl::DownloaderLogParser parser;
    std::vector<DownloadedPage> pages;
    std::size_t at = 0;
    for (const Read& read : reads) {
        crawl::FeedDownloaderLog(parser, std::string_view(log).substr(std::min(at, log.size()), read.size), read.save,
                                 [&pages](DownloadedPage&& p) { pages.push_back(std::move(p)); });
        at += read.size;
    }
    return pages;
}

std::vector<DownloadedPage> ReadPlainly(const std::string& log, const std::vector<Read>& reads)
{
    reference::PlainLogReader reader;
    std::vector<DownloadedPage> pages;
    std::size_t at = 0;
    for (const Read& read : reads) {
        reader.Feed(std::string_view(log).substr(std::min(at, log.size()), read.size), read.save, pages);
        at += read.size;
    }
    return pages;
}

// Reads of `size` bytes until the log ends.
std::vector<Read> EvenReads(std::size_t logSize, std::size_t size)
{
    return std::vector<Read>(logSize / size + 1, Read{size});
}

// Reads of every size from one byte to the whole log.
void ExpectSameInPiecesOfEverySize(const std::string& log)
{
    for (std::size_t size = 1; size <= log.size() + 1; ++size) {
        const std::vector<Read> reads = EvenReads(log.size(), size);
        ASSERT_EQ(ReadWith(log, reads), ReadPlainly(log, reads)) << "reads of " << size << " in\n" << log;
    }
}

// Pieces of the downloader's lines, and the characters that the three searches react to: the
// ends of URLs, brackets, quotes, escapes, the letters that match caselessly outside ASCII
// (U+017F is an s, U+212A a K), line breaks of both kinds, backspaces, a split character.
const char* const kUrlPieces[] = {"http://",
                                  "https://",
                                  "HTTP\xC5\xBF://",
                                  "www.",
                                  "ftp.",
                                  "file://",
                                  "h",
                                  "a",
                                  "/",
                                  "(",
                                  ")",
                                  "(x)",
                                  "[",
                                  "]",
                                  "[::1]",
                                  ":80",
                                  "-",
                                  ".",
                                  "?",
                                  "!",
                                  ",",
                                  ":",
                                  "\xE2\x84\xAA",
                                  "\xC5\xBF",
                                  "\xC3\xA9",
                                  "\"",
                                  "'",
                                  " ",
                                  "\t",
                                  "\xC3"};
const char* const kTypePieces[] = {"Length: 5 ", "Length",    "length: ",    "Len", "(5) ", "[",        "]",   "[]",
                                   "[ ]",        "text/html", "[text/html]", "x",   " ",    "\xC5\xBF", "\xC3"};
const char* const kPathPieces[] = {"/s/x",
                                   " - '",
                                   "'",
                                   " ",
                                   "\\'",
                                   "\\\\",
                                   "\\",
                                   "' saved [",
                                   "' \xC5\xBF"
                                   "aved [",
                                   "'\tSAVED [",
                                   "' saved",
                                   "'\vsaved [",
                                   " [",
                                   "\t-\f'",
                                   " -\t'",
                                   "\xC3\xA9",
                                   "\b",
                                   "\xC3"};
const char* const kOtherLines[] = {"HTTP request sent, awaiting response... 200 OK",
                                   "HTTP request sent, awaiting response... ",
                                   "Location: http://h/y [following]",
                                   "ERROR 404: Not Found.",
                                   "Saving to: '/s/x'",
                                   "     0K .......... 100% 1M",
                                   "--2026-12-14 09:0",
                                   "2026-12-14 09:05:03 (",
                                   "Length: 99",
                                   "FINISHED --2026-12-14 09:05:04--",
                                   "",
                                   " "};
const char* const kBreaks[] = {"\n", "\n", "\n", "\n", "\n", "\r\n", "\r", ""};

// QUORVANE_LOG_SEED, when set, varies the random logs for a longer hunt by hand.
unsigned Seed(unsigned fixed)
{
    const char* seed = std::getenv("QUORVANE_LOG_SEED");
    return seed ? fixed + static_cast<unsigned>(std::strtoul(seed, nullptr, 10)) : fixed;
}

class RandomLog {
public:
    explicit RandomLog(unsigned seed) : rng_(seed) {}

    // Records of requests, each with some of its lines, and pieces of lines between them.
    std::string Next(int records)
    {
        std::string log;
        for (int n = 1 + Count(records - 1); n > 0; --n) {
            if (Chance(0.9))
                log += Line("--2026-12-14 09:05:0" + std::to_string(Count(9)) + "--  " + Maybe("http://h/") +
                            Pieces(kUrlPieces, 3));
            for (int k = Count(2); k > 0; --k)
                log += Line(Pick(kOtherLines) + Pieces(kUrlPieces, 1));
            if (Chance(0.8))
                log += Line(Maybe("Length: 5 ") + Pieces(kTypePieces, 3) + Maybe("[text/html]"));
            if (Chance(0.8))
                log += Line("2026-12-14 09:05:03 (1 MB/s) - '" + Maybe("/s/x") + Pieces(kPathPieces, 2) +
                            (Chance(0.8) ? "' saved [5/5]" : Pieces(kPathPieces, 2)));
        }
        return log;
    }

private:
    int Count(int most) { return std::uniform_int_distribution<int>(0, most)(rng_); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }
    template <std::size_t N>
    std::string Pick(const char* const (&from)[N])
    {
        return from[std::uniform_int_distribution<std::size_t>(0, N - 1)(rng_)];
    }
    template <std::size_t N>
    std::string Pieces(const char* const (&from)[N], int most)
    {
        std::string s;
        for (int n = Count(most); n > 0; --n)
            s += Pick(from);
        return s;
    }
    // The usual text most of the time.
    std::string Maybe(const char* usual) { return Chance(0.85) ? usual : ""; }
    std::string Line(std::string text) { return text + Pick(kBreaks); }

    std::mt19937 rng_;
};

TEST_F(DownloaderLogTest, SamePagesOnRandomLogsInPiecesOfEverySize)
{
    RandomLog random(Seed(2105));
    for (int i = 0; i < 150; ++i)
        ExpectSameInPiecesOfEverySize(random.Next(4));
}

TEST_F(DownloaderLogTest, SamePagesOnRandomLogsInUnevenReadsSomeDiscarded)
{
    RandomLog random(Seed(2107));
    std::mt19937 rng(Seed(2107));
    std::uniform_int_distribution<std::size_t> size(0, 40);
    std::bernoulli_distribution discard(0.1);
    for (int i = 0; i < 3000; ++i) {
        const std::string log = random.Next(6);
        std::vector<Read> reads;
        for (std::size_t total = 0; total <= log.size();) {
            reads.push_back({size(rng), !discard(rng)});
            total += reads.back().size;
        }
        ASSERT_EQ(ReadWith(log, reads), ReadPlainly(log, reads)) << log;
    }
}

// The rules that decide when a search's outcome can no longer change, each on a log that turns
// on it; the pages, and the plain reader's pages for reads of every size.
TEST_F(DownloaderLogTest, SamePagesWhereTheOutcomeTurnsOnOneRule)
{
    const std::string request = "--2026-12-14 09:05:03--  http://h/a\n";
    const std::string length = "Length: 5 [text/html]\n";
    const auto saved = [](const std::string& path) {
        return "2026-12-14 09:05:03 (1 MB/s) - '" + path + "' saved [5/5]\n";
    };
    const struct {
        const char* rule;
        std::string log;
        std::vector<DownloadedPage> pages;
    } cases[] = {
        {"a URL is taken once a blank follows it, not another end",
         "--2026-12-14 09:05:03--  www. \n" + length + saved("/s/a") + "http://h/b\"",
         {}},
        {"... so the same log with a blank at its end gives the page",
         "--2026-12-14 09:05:03--  www. \n" + length + saved("/s/a") + "http://h/b\" ",
         {{"http://h/b", "text/html", "/s/a"}}},
        {"a URL in brackets",
         "--2026-12-14 09:05:03--  http://[::1]:8080/a/\n" + length + saved("/s/a"),
         {{"http://[::1]:8080/a/", "text/html", "/s/a"}}},
        {"empty brackets give no type",
         request + "Length: 5 [] [text/html]\n" + saved("/s/a"),
         {{"http://h/a", "text/html", "/s/a"}}},
        {"a blank type is the page's type for good", request + "Length: 5 [ ] [text/html]\n" + saved("/s/a"), {}},
        {"a blank path is the page's file for good", request + length + saved(" ") + saved("/s/b"), {}},
        {"the first attempt of a completion line decides it",
         request + length + saved("/s/a' saved x - '/s/b") + saved("/s/c"),
         {{"http://h/a", "text/html", "/s/c"}}},
        {"a quote after an even run of backslashes closes the path",
         request + length + saved(R"(/s/a\\)"),
         {{"http://h/a", "text/html", "/s/a\\"}}},
        {"an escaped quote does not",
         request + length + saved(R"(/s/a\' saved [1/1] \\\')"),
         {{"http://h/a", "text/html", "/s/a' saved [1/1] \\'"}}},
        {"the word after the path, caselessly",
         request + length + "2026-12-14 09:05:03 (1 MB/s) - '/s/a'\tSAVED [5/5]\n",
         {{"http://h/a", "text/html", "/s/a"}}},
        {"... its s also the long s",
         request + length +
             "2026-12-14 09:05:03 (1 MB/s) - '/s/a' \xC5\xBF"
             "aved [5/5]\n",
         {{"http://h/a", "text/html", "/s/a"}}},
        {"an attempt opens after any blank",
         request + length + "2026-12-14 09:05:03 (1 MB/s)\t-\v'/s/a' saved [5/5]\n",
         {{"http://h/a", "text/html", "/s/a"}}},
        {"a completion line begun on one line of the log and ended on the next",
         request + length + "2026-12-14\n09:05:03 (1 MB/s) - '/s/a' saved [5/5]\n",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        EXPECT_EQ(ParseWhole(c.log), c.pages);
        ExpectSameInPiecesOfEverySize(c.log);
    }
}

// Long records: a URL, a type and a path of 1 MB each are found whole; where PCRE2 gives up on
// an attempt (a URL or a quoted path longer than its JIT stack holds, a search past its match
// limit), the reader gives up exactly where a whole search would. The plain reader's pages,
// whichever reads the log comes in.
TEST_F(DownloaderLogTest, SamePagesOnLongRecordsAndWherePcre2GivesUp)
{
    const std::string mega(1 << 20, 'a');
    const std::string request = "--2026-12-14 09:05:03--  http://h/a\n";
    const std::string length = "Length: 5 [text/html]\n";
    const std::string unending = "--2026-12-14 09:05:03--  http://" + std::string(3 << 20, '-');
    const std::string longPath = "2026-12-14 09:05:03 (1 MB/s) - '/s/" + std::string(3 << 20, 'a') + "' saved [5/5]";
    std::string emptyBrackets = "Length: 5 ";
    for (int i = 0; i < 6'000'000; ++i)
        emptyBrackets += "[]";
    emptyBrackets += "[text/html]";
    ASSERT_EQ(crawl::FindFirstUrl(unending + " http://h/b "), "") << "PCRE2 takes this URL now: make it longer";
    ASSERT_EQ(crawl::FindSavedFileName(longPath), "") << "PCRE2 takes this path now: make it longer";
    ASSERT_EQ(crawl::FindContentType(emptyBrackets), "") << "PCRE2 takes this type now: make it longer";
    const struct {
        std::string log;
        std::vector<DownloadedPage> pages;
    } cases[] = {
        {"--2026-12-14 09:05:03--  http://h/" + mega + "\nLength: 5 [" + mega +
             "]\n2026-12-14 09:05:03 (1 MB/s) - '/s/" + mega + "' saved [5/5]\n",
         {{"http://h/" + mega, mega, "/s/" + mega}}},
        // Every search of the page gives up on the first URL, before the next one (which comes
        // in a later read).
        {unending + "\nHTTP request sent, awaiting response... 301 " + std::string(4096, 'x') +
             "\nLocation: http://h/b [following]\n" + length + "2026-12-14 09:05:03 (1 MB/s) - '/s/b' saved [5/5]\n" +
             request + length + "2026-12-14 09:05:03 (1 MB/s) - '/s/a' saved [5/5]\n",
         {{"http://h/a", "text/html", "/s/a"}}},
        // A completion line given up on is passed over for the next.
        {request + length + longPath + "\n2026-12-14 09:05:03 (1 MB/s) - '/s/b' saved [5/5]\n",
         {{"http://h/a", "text/html", "/s/b"}}},
        {request + emptyBrackets + "\n2026-12-14 09:05:03 (1 MB/s) - '/s/a' saved [5/5]\n", {}},
    };
    for (const auto& c : cases) {
        const std::vector<Read> large = EvenReads(c.log.size(), 1 << 20);
        const std::vector<DownloadedPage> plain = ReadPlainly(c.log, large);
        EXPECT_EQ(plain, c.pages);
        EXPECT_EQ(ReadWith(c.log, large), plain);
        EXPECT_EQ(ReadWith(c.log, EvenReads(c.log.size(), 2048)), plain);
    }
}

} // namespace
