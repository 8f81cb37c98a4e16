// What the downloader's log tells about the start page: saved, or why not (logs as the
// downloader writes them), and the earlier results deleted by what was listed.
#include "crawl/start_page.h"

#include "platform/files.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

struct LogCase {
    const char* what;
    std::string log;
    bool saved;
    std::string failure; // when not saved
};

const LogCase Cases[] = {
    {"saved", "--2026-12-14 09:05:03--  http://127.0.0.1:8080/\n"
              "Connecting to 127.0.0.1:8080... connected.\n"
              "HTTP request sent, awaiting response... 200 OK\n"
              "Length: 257 [text/html]\n"
              "Saving to: '/s/127.0.0.1/index.html'\n\n"
              "     0K                                                       100% 41.7M=0s\n\n"
              "2026-12-14 09:05:03 (41.7 MB/s) - '/s/127.0.0.1/index.html' saved [257/257]\n\n",
     true, ""},
    {"saved behind a redirection", "--2026-12-14 09:05:03--  http://h/old/\n"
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
    {"error status", "--2026-12-14 09:05:03--  http://127.0.0.1:8080/nothere\n"
                     "Connecting to 127.0.0.1:8080... connected.\n"
                     "HTTP request sent, awaiting response... 404 Not Found\n"
                     "2026-12-14 09:05:03 ERROR 404: Not Found.\n\n",
     false, "404 Not Found"},
    {"error status behind a redirection", "--2026-12-14 09:05:03--  http://h/a\n"
                                          "HTTP request sent, awaiting response... 302 Found\n"
                                          "Location: /b [following]\n"
                                          "--2026-12-14 09:05:03--  http://h/b\n"
                                          "HTTP request sent, awaiting response... 500 Internal Server Error\n"
                                          "2026-12-14 09:05:03 ERROR 500: Internal Server Error.\n",
     false, "500 Internal Server Error"},
    {"connection refused", "--2026-12-14 09:05:03--  http://127.0.0.1:1/\n"
                           "Connecting to 127.0.0.1:1... failed: Connection refused.\n",
     false, "Connecting to 127.0.0.1:1... failed: Connection refused."},
    {"unknown host", "--2026-12-14 09:05:03--  http://nosuch.invalid/\n"
                     "Resolving nosuch.invalid (nosuch.invalid)... failed: Name or service not known.\n"
                     "wget: unable to resolve host address 'nosuch.invalid'\n",
     false, "Resolving nosuch.invalid (nosuch.invalid)... failed: Name or service not known."},
    {"certificate refused", "--2026-12-14 09:05:03--  https://127.0.0.1:8443/\n"
                            "Connecting to 127.0.0.1:8443... connected.\n"
                            "ERROR: The certificate of '127.0.0.1' is not trusted.\n"
                            "ERROR: The certificate of '127.0.0.1' doesn't have a known issuer.\n",
     false, "ERROR: The certificate of '127.0.0.1' is not trusted."},
    {"time-out, tried twice", "--2026-12-14 09:05:03--  http://h/\n"
                              "Connecting to h... connected.\n"
                              "HTTP request sent, awaiting response... Read error (Connection timed out) in headers.\n"
                              "Retrying.\n\n"
                              "--2026-12-14 09:05:05--  (try: 2)  http://h/\n"
                              "Connecting to h... failed: Connection timed out.\n"
                              "Giving up.\n\n",
     false, "Read error (Connection timed out) in headers."},
    {"the last line without its line break", "--2026-12-14 09:05:03--  http://h/\n"
                                             "Connecting to h... failed: Connection refused.",
     false, "Connecting to h... failed: Connection refused."},
    {"a saved line before its line break", "--2026-12-14 09:05:03--  http://h/\n"
                                           "2026-12-14 09:05:03 (1 MB/s) - '/s/h/index.html' saved [",
     true, ""},
    {"a saved file deep in long folders", "--2026-12-14 09:05:03--  http://h/\n"
                                          "2026-12-14 09:05:03 (1 MB/s) - '" + std::string(4000, 'd') +
                                              "/index.html' saved [1/1]\n",
     true, ""},
    // A server's text stays inside the downloader's lines: only where a line begins does a
    // saved file count.
    {"a status text that looks like a saved file",
     "--2026-12-14 09:05:03--  http://h/\n"
     "HTTP request sent, awaiting response... 404 x 2026-12-14 09:05:03 (1 MB/s) - 'x' saved [1/1]\n",
     false, "404 x 2026-12-14 09:05:03 (1 MB/s) - 'x' saved [1/1]"},
    {"control characters", "--2026-12-14 09:05:03--  http://h/\n"
                           "HTTP request sent, awaiting response... 404 a\tb\x1B[0m\n",
     false, "404 a b [0m"},
};

std::string FailureOf(const std::string& log, std::size_t piece, bool* saved)
{
    crawl::StartPageWatch watch;
    int calls = 0;
    watch.onSaved = [&calls] { ++calls; };
    for (std::size_t at = 0; at < log.size(); at += piece)
        crawl::WatchStartPage(watch, std::string_view(log).substr(at, piece));
    *saved = watch.saved;
    EXPECT_EQ(calls, watch.saved ? 1 : 0);
    return watch.saved ? std::string() : crawl::StartPageFailure(watch, false);
}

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
    crawl::WatchStartPage(longStatus, "HTTP request sent, awaiting response... 404 " + std::string(100000, 'x') + "\n");
    const std::string failure = crawl::StartPageFailure(longStatus, false);
    EXPECT_EQ(failure, "404 " + std::string(296, 'x') + "...");
}

TEST(EarlierResults, OnlyTheListedFilesAreDeleted)
{
    const testsupport::TempDir dir;
    const std::string site = dir.File("site/");
    const std::string images = site + "imagenes/";
    ASSERT_TRUE(platform::CreateDirectoryTree(images));
    for (const char* name : {"old.html", "host.xlsx", "$LOGS_host.txt", "index.html", "imagenes/old.png"})
        testsupport::WriteWholeFile(site + name, "old");
    platform::CreateFolder(site + "kept-folder");
    const crawl::EarlierResults earlier = crawl::ListEarlierResults(site, images, site + "$LOGS_host.txt");

    // Files the run makes meanwhile: a new one, and one put under an earlier file's name.
    testsupport::WriteWholeFile(site + "index.html.1", "new");
    testsupport::WriteWholeFile(site + "new.tmp", "new under the same name");
    std::filesystem::rename(site + "new.tmp", site + "old.html");
    crawl::DeleteEarlierResults(earlier);

    EXPECT_FALSE(std::filesystem::exists(site + "host.xlsx"));
    EXPECT_FALSE(std::filesystem::exists(site + "index.html"));
    EXPECT_FALSE(std::filesystem::exists(images + "old.png"));
    EXPECT_EQ(testsupport::ReadWholeFile(site + "$LOGS_host.txt"), "old");
    EXPECT_EQ(testsupport::ReadWholeFile(site + "index.html.1"), "new");
    EXPECT_EQ(testsupport::ReadWholeFile(site + "old.html"), "new under the same name");
    EXPECT_TRUE(std::filesystem::is_directory(site + "kept-folder"));
}

} // namespace
