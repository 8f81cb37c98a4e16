// What the downloader's log tells about the start page: saved, or why not (logs as the
// downloader writes them), and the earlier results deleted by what was listed.
#include "crawl/start_page.h"

#include "core/crawl_job.h"
#include "platform/files.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// One downloader log with the expected outcome. The failure field is the text that
// StartPageFailure gives, empty when the page was saved.
struct LogCase {
    const char* what;
    std::string log;
    bool saved;
    std::string failure; // when not saved
};

// Each log is fed whole, byte by byte and in 7-byte pieces. The expected result has to hold for
// every split, including a line or a "saved [" cut across two reads.
const LogCase Cases[] = {
    {"saved",
     "--2026-12-14 09:05:03--  http://127.0.0.1:8080/\n"
     "Connecting to 127.0.0.1:8080... connected.\n"
     "HTTP request sent, awaiting response... 200 OK\n"
     "Length: 257 [text/html]\n"
     "Saving to: '/s/127.0.0.1/index.html'\n\n"
     "     0K                                                       100% 41.7M=0s\n\n"
     "2026-12-14 09:05:03 (41.7 MB/s) - '/s/127.0.0.1/index.html' saved [257/257]\n\n",
     true, ""},
    {"saved behind a redirection",
     "--2026-12-14 09:05:03--  http://h/old/\n"
     "Resolving h (h)... 192.0.2.1\n"
     "Connecting to h (h)|192.0.2.1|:80... connected.\n"
     "HTTP request sent, awaiting response... 301 Moved Permanently\n"
     "Location: http://h/new/ [following]\n"
     "--2026-12-14 09:05:03--  http://h/new/\n"
     "Reusing existing connection to h:80.\n"
     "HTTP request sent, awaiting response... 200 OK\n"
     "Length: unspecified [text/html]\n"
     "2026-12-14 09:05:03 (1 MB/s) - '/s/h/index.html' saved [9]\n",
     true, ""},
    {"error status",
     "--2026-12-14 09:05:03--  http://127.0.0.1:8080/nothere\n"
     "Connecting to 127.0.0.1:8080... connected.\n"
     "HTTP request sent, awaiting response... 404 Not Found\n"
     "2026-12-14 09:05:03 ERROR 404: Not Found.\n\n",
     false, "404 Not Found"},
    {"error status behind a redirection",
     "--2026-12-14 09:05:03--  http://h/a\n"
     "HTTP request sent, awaiting response... 302 Found\n"
     "Location: /b [following]\n"
     "--2026-12-14 09:05:03--  http://h/b\n"
     "HTTP request sent, awaiting response... 500 Internal Server Error\n"
     "2026-12-14 09:05:03 ERROR 500: Internal Server Error.\n",
     false, "500 Internal Server Error"},
    {"connection refused",
     "--2026-12-14 09:05:03--  http://127.0.0.1:1/\n"
     "Connecting to 127.0.0.1:1... failed: Connection refused.\n",
     false, "Connecting to 127.0.0.1:1... failed: Connection refused."},
    {"unknown host",
     "--2026-12-14 09:05:03--  http://nosuch.invalid/\n"
     "Resolving nosuch.invalid (nosuch.invalid)... failed: Name or service not known.\n"
     "wget: unable to resolve host address 'nosuch.invalid'\n",
     false, "Resolving nosuch.invalid (nosuch.invalid)... failed: Name or service not known."},
    {"certificate refused",
     "--2026-12-14 09:05:03--  https://127.0.0.1:8443/\n"
     "Connecting to 127.0.0.1:8443... connected.\n"
     "ERROR: The certificate of '127.0.0.1' is not trusted.\n"
     "ERROR: The certificate of '127.0.0.1' doesn't have a known issuer.\n",
     false, "ERROR: The certificate of '127.0.0.1' is not trusted."},
    {"time-out, tried twice",
     "--2026-12-14 09:05:03--  http://h/\n"
     "Connecting to h... connected.\n"
     "HTTP request sent, awaiting response... Read error (Connection timed out) in headers.\n"
     "Retrying.\n\n"
     "--2026-12-14 09:05:05--  (try: 2)  http://h/\n"
     "Connecting to h... failed: Connection timed out.\n"
     "Giving up.\n\n",
     false, "Read error (Connection timed out) in headers."},
    {"the last line without its line break",
     "--2026-12-14 09:05:03--  http://h/\n"
     "Connecting to h... failed: Connection refused.",
     false, "Connecting to h... failed: Connection refused."},
    {"a saved line before its line break",
     "--2026-12-14 09:05:03--  http://h/\n"
     "2026-12-14 09:05:03 (1 MB/s) - '/s/h/index.html' saved [",
     true, ""},
    {"a saved file deep in long folders",
     "--2026-12-14 09:05:03--  http://h/\n"
     "2026-12-14 09:05:03 (1 MB/s) - '" +
         std::string(4000, 'd') + "/index.html' saved [1/1]\n",
     true, ""},
    // A server's text stays inside the downloader's lines: only where a line begins does a
    // saved file count.
    {"a status text that looks like a saved file",
     "--2026-12-14 09:05:03--  http://h/\n"
     "HTTP request sent, awaiting response... 404 x 2026-12-14 09:05:03 (1 MB/s) - 'x' saved [1/1]\n",
     false, "404 x 2026-12-14 09:05:03 (1 MB/s) - 'x' saved [1/1]"},
    {"control characters",
     "--2026-12-14 09:05:03--  http://h/\n"
     "HTTP request sent, awaiting response... 404 a\tb\x1B[0m\n",
     false, "404 a b [0m"},
};

// Feeds the log to one watch in pieces of `piece` bytes, the last one possibly shorter. It returns
// "" when the page was saved and otherwise the failure as for a run that was not cancelled.
std::string FailureOf(const std::string& log, std::size_t piece, bool* saved)
{
    crawl::StartPageWatch watch;
    for (std::size_t at = 0; at < log.size(); at += piece)
        crawl::WatchStartPage(watch, std::string_view(log).substr(at, piece));
    *saved = watch.saved;
    return watch.saved ? std::string() : crawl::StartPageFailure(watch, false);
}

// Given the "saved behind a redirection" case, a 301 status line followed by "[following]" is not
// taken as a failure. Where several error lines appear, only the first one counts, as the
// certificate and retry cases show.
TEST(StartPageWatch, TellsSavedOrTheFirstFailureWhateverTheReads)
{
    for (const LogCase& c : Cases) {
        for (const std::size_t piece : {c.log.size(), std::size_t{1}, std::size_t{7}}) {
            bool saved = false;
            const std::string failure = FailureOf(c.log, piece, &saved);
            EXPECT_EQ(saved, c.saved) << c.what << ", pieces of " << piece;
            EXPECT_EQ(failure, c.failure) << c.what << ", pieces of " << piece;
        }
    }
}

// When the log holds no failure line, the reason comes from the run. It reads "could not be run"
// when nothing was read and "ended without saving it" when only routine lines came. A cancelled
// crawl gives the cancel text in both cases.
TEST(StartPageWatch, WithoutAFailureInTheLogTheRunTellsWhy)
{
    crawl::StartPageWatch nothing;
    EXPECT_EQ(crawl::StartPageFailure(nothing, false), "the downloader could not be run");
    EXPECT_EQ(crawl::StartPageFailure(nothing, true), "the crawl was cancelled before the downloader saved it");
    crawl::StartPageWatch routine;
    crawl::WatchStartPage(routine, "--2026-12-14 09:05:03--  http://h/\nConnecting to h... connected.\n");
    EXPECT_EQ(crawl::StartPageFailure(routine, false), "the downloader ended without saving it");
    EXPECT_EQ(crawl::StartPageFailure(routine, true), "the crawl was cancelled before the downloader saved it");

    // A server's endless status text is cut to a log line's length.
    crawl::StartPageWatch longStatus;
    // A status of 100000 characters with no failure line before it still becomes the failure text.
    crawl::WatchStartPage(longStatus, "HTTP request sent, awaiting response... 404 " + std::string(100000, 'x') + "\n");
    const std::string failure = crawl::StartPageFailure(longStatus, false);
    // The text is cut to 300 characters followed by "...": "404 " (4 characters) plus 296 x.
    EXPECT_EQ(failure, "404 " + std::string(296, 'x') + "...");
}

// The pages that the log named, in order, each with whether it is of the start URL's host and
// whether the log reader keeps its file: the page the watch waits for, or the "[ERROR] " line
// of a run without one.
TEST(StartPageWatch, WaitsForAPageOfTheHostToProcessAndElseTellsWhereTheStartPageLed)
{
    // The watch judges each page's type against this shared list: application/pdf is refused and
    // "TEXT/Plain" is accepted.
    core::CrawlJob.AcceptedTypes = core::DefaultAcceptedTypes;
    struct Page {
        crawl::DownloadedPage page;
        bool ofStartHost;
        bool fileKept;
    };
    const std::string hostile = "http://www.h/\x1B[2J\n" + std::string(1000, 'x');
    const struct {
        const char* what;
        std::vector<Page> pages;
        bool cancelled;
        std::string error; // "": the page was found
    } cases[] = {
        {"a page", {{{"http://h/", "text/html", "/s/index.html"}, true, true}}, false, ""},
        {"a page, the type in capitals", {{{"http://h/", "TEXT/Plain", "/s/index.html"}, true, true}}, false, ""},
        {"another host's page first, then one of the host",
         {{{"http://www.h/", "text/html", "/s/index.html"}, false, true},
          {{"http://h/b", "text/html", "/s/index.html.1"}, true, true}},
         false,
         ""},
        {"led to another host",
         {{{"http://www.h/", "text/html", "/s/index.html"}, false, true}},
         false,
         "The start page led to another host: http://www.h/"},
        {"led to another host, cancelled",
         {{{"http://www.h/", "text/html", "/s/index.html"}, false, true}},
         true,
         "The start page led to another host: http://www.h/"},
        {"a type not processed, then the same host's robots file kept elsewhere",
         {{{"http://h/guide", "application/pdf", "/s/guide"}, true, true},
          {{"http://h/robots.txt", "text/plain", "/elsewhere/robots.txt"}, true, false}},
         false,
         "The start page has a type the crawl does not process: application/pdf"},
        {"a page whose file is not kept",
         {{{"http://h/", "text/html", "/elsewhere/index.html"}, true, false}},
         false,
         "The downloader saved no page of the host that the crawl processes"},
        {"cancelled before a page", {}, true, "The crawl was cancelled before a page of the host was found"},
        // What the server said is made fit for one line and cut short.
        {"a hostile address",
         {{{hostile, "text/html", "/s/x"}, false, true}},
         false,
         "The start page led to another host: http://www.h/ [2J " + std::string(282, 'x') + "..."},
        {"a hostile type",
         {{{"http://h/", "application/x\tpdf\xC2\x85" + std::string(400, 'y'), "/s/x"}, true, true}},
         false,
         "The start page has a type the crawl does not process: application/x pdf " + std::string(282, 'y') + "..."},
    };
    // Every case starts from a log in which the start page was saved. The outcome therefore
    // depends only on the pages noted afterwards, not on a download failure.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        crawl::StartPageWatch watch;
        int found = 0;
        // Counts the callback so the test can check that it fires exactly once when a page is
        // found and never otherwise.
        watch.onPageFound = [&found] { ++found; };
        crawl::WatchStartPage(watch,
                              "--2026-12-14 09:05:03--  http://h/\n"
                              "2026-12-14 09:05:03 (1 MB/s) - '/s/index.html' saved [9/9]\n");
        for (const Page& p : c.pages)
            crawl::NotePage(watch, p.page, p.ofStartHost, p.fileKept);
        // The messages show that the first page of the host decides: a pdf start page is reported
        // even though a later robots file follows. An other-host page only counts when no host
        // page comes after it. Cancelling changes the message only when no page was noted at all.
        EXPECT_EQ(watch.pageFound, c.error.empty());
        EXPECT_EQ(found, c.error.empty() ? 1 : 0);
        if (!c.error.empty()) {
            EXPECT_EQ(crawl::NoPageFoundText(watch, c.cancelled), c.error);
        }
    }

    // Nothing saved: the reason the start page could not be downloaded, as before.
    crawl::StartPageWatch refused;
    // This log never reaches a saved line, so the message gives the download failure instead of
    // describing pages.
    crawl::WatchStartPage(refused,
                          "--2026-12-14 09:05:03--  http://h/\nConnecting to h... failed: Connection refused.\n");
    EXPECT_EQ(crawl::NoPageFoundText(refused, false),
              "The start page could not be downloaded: Connecting to h... failed: Connection refused.");
    // Leaves the shared list empty; the tests that need it set it again first.
    core::CrawlJob.AcceptedTypes.clear();
}

// Only what ListEarlierResults found is deleted later. A file made afterwards, or put under a
// listed name afterwards, survives, as do the log file and folders.
TEST(EarlierResults, OnlyTheListedFilesAreDeleted)
{
    const testsupport::TempDir dir;
    const std::string site = dir.File("site/");
    const std::string images = site + "imagenes/";
    ASSERT_TRUE(platform::CreateDirectoryTree(images));
    for (const char* name : {"old.html", "host.xlsx", "$LOGS_host.txt", "index.html", "imagenes/old.png"})
        testsupport::WriteWholeFile(site + name, "old");
    // The folder is listed alongside the files, yet it must still exist after the deletion.
    platform::CreateFolder(site + "kept-folder");
    // The third argument names the run's own log, which is left out of the listing and is still
    // "old" at the end.
    const crawl::EarlierResults earlier = crawl::ListEarlierResults(site, images, site + "$LOGS_host.txt");

    // Files the run makes meanwhile: a new one, and one put under an earlier file's name.
    testsupport::WriteWholeFile(site + "index.html.1", "new");
    testsupport::WriteWholeFile(site + "new.tmp", "new under the same name");
    // The rename replaces the listed old.html with another file after the listing. Deletion must
    // leave it, so a listed entry is matched by more than its path.
    std::filesystem::rename(site + "new.tmp", site + "old.html");
    crawl::DeleteEarlierResults(earlier);

    EXPECT_FALSE(std::filesystem::exists(site + "host.xlsx"));
    EXPECT_FALSE(std::filesystem::exists(site + "index.html"));
    EXPECT_FALSE(std::filesystem::exists(images + "old.png"));
    EXPECT_EQ(testsupport::ReadWholeFile(site + "$LOGS_host.txt"), "old");
    EXPECT_EQ(testsupport::ReadWholeFile(site + "index.html.1"), "new");
    // Holds the renamed file's text, which shows the deletion kept the replacement rather than the
    // earlier result.
    EXPECT_EQ(testsupport::ReadWholeFile(site + "old.html"), "new under the same name");
    EXPECT_TRUE(std::filesystem::is_directory(site + "kept-folder"));
}

} // namespace
