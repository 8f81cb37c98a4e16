// Whole crawls of the local test blog through the Start handler: log lines, counters, site
// folder, cancelling and the stop-adding button, refused URLs.
#include "core/crawl_job.h"
#include "core/settings_vars.h"
#include "crawl_window.h"
#include "platform/gui.h"
#include "platform/regex.h"
#include "tests/support/ed25519_keys.h"
#include "tests/support/file_bytes.h"
#include "tests/support/gui_testing/gui_testing.h"
#include "tests/support/local_server.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace {

using crawl_test::CrawlWindowTest;
using crawl_test::HasTime;
using crawl_test::WithoutTime;

std::vector<std::string> LinesStartingWith(const std::vector<std::string>& lines, const std::string& start)
{
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (WithoutTime(line).starts_with(start))
            found.push_back(WithoutTime(line));
    return found;
}

bool Contains(const std::vector<std::string>& v, const std::string& s)
{
    return std::find(v.begin(), v.end(), s) != v.end();
}

class CrawlRunTest : public CrawlWindowTest {
protected:
    std::set<std::string> FilesIn(const std::string& folder) const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.is_regular_file())
                names.insert(entry.path().filename().string());
        return names;
    }
    void ExpectIdleWindow()
    {
        EXPECT_EQ(platform::GetGadgetText(40), "Start");
        EXPECT_FALSE(platform::IsGadgetDisabled(40));
        EXPECT_EQ(platform::GetGadgetText(22), "Waiting");
        EXPECT_TRUE(platform::IsGadgetHidden(41));
        EXPECT_TRUE(platform::IsGadgetDisabled(41));
        EXPECT_FALSE(platform::IsGadgetDisabled(2));
    }
};

TEST_F(CrawlRunTest, CrawlOfTheTestBlog)
{
    testsupport::LocalServer server(testsupport::BlogSite(12));
    ASSERT_TRUE(server.Running());
    const std::string start = server.Url("/");
    StartWith(start);

    const std::string site = SiteFolder("127.0.0.1");
    const std::vector<std::string> file = Lines(LogFileText("127.0.0.1"));
    ASSERT_GE(file.size(), 4u);
    // Heading, blank line; blank line and the closing line at the end.
    EXPECT_TRUE(HasTime(file[0]));
    EXPECT_EQ(WithoutTime(file[0]), "[START OF SCRAPER]");
    EXPECT_EQ(file[1], " ");
    EXPECT_EQ(file[file.size() - 2], " ");
    const platform::Regex closing(R"(^\[\d\d:\d\d:\d\d\]: \[FINISHED OPERATION\] ELAPSED TIME: \d\dh\d\dm\d\ds$)");
    EXPECT_TRUE(platform::RegexFindFirst(closing, file.back()).has_value()) << file.back();
    EXPECT_TRUE(LogFileText("127.0.0.1").ends_with("s\r\n"));

    // One [ADDED] line per page of the start host, with the file the downloader saved.
    const std::vector<std::string> added = LinesStartingWith(file, "[ADDED] ");
    EXPECT_EQ(static_cast<std::int64_t>(added.size()), core::CrawlJob.Added.load());
    std::vector<std::string> addedUrls;
    for (const std::string& line : added) {
        const std::size_t comma = line.find(", [TEMPFILE]");
        ASSERT_NE(comma, std::string::npos) << line;
        addedUrls.push_back(line.substr(8, comma - 8));
        EXPECT_TRUE(line.substr(comma + 12).starts_with(site)) << line;
        EXPECT_TRUE(addedUrls.back().starts_with(server.BaseUrl())) << line;
    }
    EXPECT_TRUE(Contains(addedUrls, start));
    EXPECT_TRUE(Contains(addedUrls, server.Url("/plain-notes/")));
    EXPECT_TRUE(Contains(addedUrls, server.Url("/download/guide/")));
    EXPECT_FALSE(Contains(addedUrls, server.Url("/old-post/"))); // its redirection target is logged instead
    EXPECT_FALSE(Contains(addedUrls, server.Url("/missing-page/")));
    for (const std::string& url : addedUrls) {
        EXPECT_EQ(url.find("/category/"), std::string::npos) << url;
        EXPECT_EQ(url.find("/tag/"), std::string::npos) << url;
        EXPECT_EQ(url.find("/feed/"), std::string::npos) << url;
        EXPECT_EQ(url.find('?'), std::string::npos) << url;
    }

    // The pages given a worker: sorted, without the PDF page, whose file is gone with the
    // other host's page. With the spreadsheet option off each worker reads and deletes its
    // page and writes nothing, so the log is all that stays.
    EXPECT_TRUE(std::is_sorted(handedOver_.begin(), handedOver_.end()));
    EXPECT_TRUE(Contains(handedOver_, start));
    EXPECT_TRUE(Contains(handedOver_, server.Url("/plain-notes/")));
    EXPECT_FALSE(Contains(handedOver_, server.Url("/download/guide/")));
    EXPECT_EQ(handedOver_.size(), added.size() - 1);
    EXPECT_EQ(server.CountRequests("/elsewhere/"), 1u); // reached as localhost: saved, then deleted
    EXPECT_EQ(FilesIn(site), std::set<std::string>{"$LOGS_127.0.0.1.txt"});
    EXPECT_TRUE(LinesStartingWith(file, "[OK] ").empty());
    EXPECT_TRUE(std::filesystem::is_directory(site + "imagenes"));

    // The log view holds the same lines, newest on top.
    std::vector<std::string> view = Lines(platform::GetGadgetText(43));
    std::reverse(view.begin(), view.end());
    EXPECT_EQ(view, file);
    EXPECT_EQ(platform::GetGadgetText(23), "Th: 0 - Added: " + std::to_string(added.size()) + " - Saved: 0 - IMGs: 0");
    EXPECT_TRUE(boxes_.empty());
    ExpectIdleWindow();
}

TEST_F(CrawlRunTest, KeepBaseUrlAddsTheBaseLineAndStaysBelowIt)
{
    testsupport::LocalServer server(testsupport::BlogSite(12));
    ASSERT_TRUE(server.Running());
    core::KeepBaseUrl = 1;
    StartWith("  " + server.Url("/about") + " ");
    const std::vector<std::string> file = Lines(LogFileText("127.0.0.1"));
    ASSERT_GE(file.size(), 5u);
    EXPECT_EQ(WithoutTime(file[0]), "[START OF SCRAPER]");
    EXPECT_EQ(file[1], " ");
    EXPECT_EQ(file[2], "ONLY URLS UNDER[: " + server.Url("/about/") + " ]");
    EXPECT_EQ(file[3], " ");
    for (const std::string& line : LinesStartingWith(file, "[ADDED] "))
        EXPECT_TRUE(line.starts_with("[ADDED] " + server.Url("/about"))) << line;
}

TEST_F(CrawlRunTest, CapitalsInTheHostNameTheFolderButNotTheDownload)
{
    testsupport::LocalServer server(testsupport::BlogSite(3));
    ASSERT_TRUE(server.Running());
    StartWith("http://LocalHost:" + std::to_string(server.Port()) + "/");
    const std::vector<std::string> added = LinesStartingWith(Lines(LogFileText("LocalHost")), "[ADDED] ");
    ASSERT_FALSE(added.empty());
    EXPECT_TRUE(added[0].starts_with("[ADDED] http://localhost:" + std::to_string(server.Port()) + "/, [TEMPFILE]" +
                                     SiteFolder("LocalHost")))
        << added[0];
}

TEST_F(CrawlRunTest, LinkCheckPassRunsOncePerPageAndAddsNothing)
{
    testsupport::LocalServer server(testsupport::BlogSite(3));
    ASSERT_TRUE(server.Running());
    core::KeepBaseUrl = 1;
    core::CheckOutsideBase = 1;
    StartWith(server.Url("/about/"));
    const std::vector<std::string> file = Lines(LogFileText("127.0.0.1"));
    const std::vector<std::string> added = LinesStartingWith(file, "[ADDED] ");
    const std::vector<std::string> checks = LinesStartingWith(file, "COMPROBANDO ENLACES DE ");
    ASSERT_FALSE(added.empty());
    ASSERT_EQ(checks.size(), added.size());
    EXPECT_EQ(checks[0], "COMPROBANDO ENLACES DE " + server.Url("/about/"));
    // The non-verbose log of the check runs completes no record.
    EXPECT_EQ(core::CrawlJob.Added, static_cast<std::int64_t>(added.size()));
    EXPECT_TRUE(HasTime(*std::find_if(file.begin(), file.end(), [](const std::string& l) {
        return l.find("COMPROBANDO ENLACES DE ") != std::string::npos;
    })));
}

TEST_F(CrawlRunTest, LinkCheckNeedsKeepBaseUrl)
{
    testsupport::LocalServer server(testsupport::BlogSite(3));
    ASSERT_TRUE(server.Running());
    core::CheckOutsideBase = 1;
    StartWith(server.Url("/about/"));
    EXPECT_TRUE(LinesStartingWith(Lines(LogFileText("127.0.0.1")), "COMPROBANDO ENLACES DE ").empty());
}

TEST_F(CrawlRunTest, UpperCaseSchemeIsKeptAndSecondRunEmptiesTheFolders)
{
    testsupport::LocalServer server(testsupport::BlogSite(3));
    ASSERT_TRUE(server.Running());
    const std::string url = "HTTP://127.0.0.1:" + std::to_string(server.Port()) + "/about/";
    core::KeepBaseUrl = 1;
    StartWith("   " + url + "   ");
    EXPECT_EQ(core::CrawlJob.BaseUrl, url);
    EXPECT_TRUE(Contains(handedOver_, server.Url("/about/")));

    const std::string site = SiteFolder("127.0.0.1");
    WriteFile("Sites/127.0.0.1/left-over.html", "x");
    WriteFile("Sites/127.0.0.1/index.html", "a page file the first run left"); // the start page's name
    WriteFile("Sites/127.0.0.1/imagenes/left-over.png", "x");
    MakeFolder("Sites/127.0.0.1/kept-folder");
    WriteFile("Sites/127.0.0.1/kept-folder/inside.txt", "x");
    handedOver_.clear();
    StartWith(url);
    EXPECT_FALSE(Exists("Sites/127.0.0.1/left-over.html"));
    EXPECT_FALSE(Exists("Sites/127.0.0.1/index.html"));
    EXPECT_FALSE(Exists("Sites/127.0.0.1/imagenes/left-over.png"));
    EXPECT_TRUE(Exists("Sites/127.0.0.1/kept-folder/inside.txt"));
    // The log file holds the second run alone.
    const std::vector<std::string> file = Lines(LogFileText("127.0.0.1"));
    EXPECT_EQ(LinesStartingWith(file, "[START OF SCRAPER]").size(), 1u);
    EXPECT_FALSE(handedOver_.empty());
    EXPECT_EQ(FilesIn(site), std::set<std::string>{"$LOGS_127.0.0.1.txt"});
}

// The results that the host's last crawl left go only once the crawl has a page of the start
// URL's host to process, with the save-results option on or off: a start page redirected
// within the host gives one; one that leads to another host, or whose type the crawl does not
// process, gives none, and one "[ERROR] " line tells the user what to do instead.
TEST_F(CrawlRunTest, EarlierResultsGoOnlyOnceTheHostGaveAPageToProcess)
{
    testsupport::LocalServer server(testsupport::BlogSite(3));
    ASSERT_TRUE(server.Running());
    const struct {
        std::string path;
        std::string error; // "": none, and the earlier results are gone
    } rows[] = {
        {"/old-post/", ""},
        {"/go/elsewhere/", "[ERROR] The start page led to another host: " + server.OtherHostUrl("/elsewhere/")},
        {"/download/guide/", "[ERROR] The start page has a type the crawl does not process: application/pdf"},
    };
    for (const std::int8_t saveResults : {1, 0}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(row.path + (saveResults ? "" : ", results not saved"));
            WriteFile("Sites/127.0.0.1/earlier.html", "earlier");
            WriteFile("Sites/127.0.0.1/127.0.0.1.xlsx", "earlier");
            WriteFile("Sites/127.0.0.1/imagenes/earlier.png", "earlier");
            core::SaveResults = saveResults;
            StartWith(server.Url(row.path));

            const std::vector<std::string> file = Lines(LogFileText("127.0.0.1"));
            ASSERT_FALSE(file.empty());
            EXPECT_TRUE(WithoutTime(file.back()).starts_with("[FINISHED OPERATION] ")) << file.back();
            const std::vector<std::string> errors = LinesStartingWith(file, "[ERROR] ");
            if (row.error.empty()) {
                EXPECT_TRUE(errors.empty()) << errors[0];
                for (const char* name : {"earlier.html", "127.0.0.1.xlsx", "imagenes/earlier.png"})
                    EXPECT_FALSE(Exists("Sites/127.0.0.1/" + std::string(name))) << name;
            } else {
                EXPECT_EQ(errors, std::vector<std::string>{row.error});
                for (const char* name : {"earlier.html", "127.0.0.1.xlsx", "imagenes/earlier.png"})
                    EXPECT_EQ(ReadFile("Sites/127.0.0.1/" + std::string(name)), "earlier") << name;
            }
        }
    }
}

// Links in the site folder, left there by anyone: one named as the start page's file (whose
// target does not exist yet), one named as the log file, and one in the image folder's place.
// Nothing outside the site folder is written, emptied or deleted through them.
TEST_F(CrawlRunTest, LinksInTheSiteFolderLeadNothingOutOfIt)
{
    testsupport::LocalServer server(testsupport::BlogSite(3));
    ASSERT_TRUE(server.Running());
    const testsupport::TempDir outside;
    testsupport::WriteWholeFile(outside.File("mine.txt"), "mine");
    testsupport::WriteWholeFile(outside.File("docs/letter.txt"), "letter");
    MakeFolder("Sites/127.0.0.1");
    const std::string site = SiteFolder("127.0.0.1");
    std::filesystem::create_symlink(outside.File("not-yet.html"), site + "index.html");
    std::filesystem::create_symlink(outside.File("mine.txt"), site + "$LOGS_127.0.0.1.txt");
    std::filesystem::create_directory_symlink(outside.File("docs"), site + "imagenes");

    StartWith(server.Url("/"));
    EXPECT_FALSE(handedOver_.empty());
    EXPECT_FALSE(std::filesystem::exists(outside.File("not-yet.html")));
    EXPECT_EQ(testsupport::ReadWholeFile(outside.File("mine.txt")), "mine");
    EXPECT_EQ(testsupport::ReadWholeFile(outside.File("docs/letter.txt")), "letter");
    // The run's own log file and image folder are real ones inside the site folder.
    EXPECT_FALSE(std::filesystem::is_symlink(site + "$LOGS_127.0.0.1.txt"));
    EXPECT_EQ(LinesStartingWith(Lines(LogFileText("127.0.0.1")), "[START OF SCRAPER]").size(), 1u);
    EXPECT_FALSE(std::filesystem::is_symlink(site + "imagenes"));
    EXPECT_TRUE(std::filesystem::is_directory(site + "imagenes"));
}

TEST_F(CrawlRunTest, UrlsWithoutWebSchemeShowTheInfoBox)
{
    platform::SetGadgetText(43, "earlier log");
    for (const char* url : {"ftp://myblog/", "myblog", "", "   ", "https:/", "http:/", "https//x"}) {
        boxes_.clear();
        StartWith(url);
        ASSERT_EQ(boxes_.size(), 1u) << url;
        EXPECT_EQ(boxes_[0].title, "Info");
        EXPECT_EQ(boxes_[0].text, "You must add to the source url 'http://' o 'https://'");
        EXPECT_EQ(boxes_[0].flags, platform::MessageOk | platform::MessageIconInformation);
    }
    EXPECT_EQ(platform::GetGadgetText(43), "earlier log");
    EXPECT_EQ(platform::GetGadgetText(40), "Start");
    EXPECT_FALSE(Exists("Sites"));
}

TEST_F(CrawlRunTest, HostThatCannotNameAFolderIsRefused)
{
    for (const char* url : {"http://../x", "https://", "http://user@/a", "http:// . /"}) {
        StartWith(url);
        const std::vector<std::string> view = Lines(platform::GetGadgetText(43));
        ASSERT_EQ(view.size(), 1u) << url;
        EXPECT_TRUE(WithoutTime(view[0]).starts_with("[ERROR] ")) << view[0];
        EXPECT_FALSE(Exists("Sites")) << url;
        ExpectIdleWindow();
    }
}

// A program folder whose name the downloader's log writes with escapes: a non-ASCII letter,
// an apostrophe and a backslash.
class OddProgramFolderTest : public CrawlRunTest {
protected:
    void SetUp() override
    {
        dir_ /= "caf\xC3\xA9 d'\xC3\xA9t\xC3\xA9\\b";
        std::filesystem::create_directories(dir_);
        CrawlRunTest::SetUp();
    }
    // Every page handed on named a file that was there when its worker was started.
    void ExpectHandedOverFilesExist()
    {
        ASSERT_EQ(handedOverFiles_.size(), handedOver_.size());
        for (const std::string& file : handedOverFiles_)
            EXPECT_FALSE(file.empty());
    }
};

TEST_F(OddProgramFolderTest, CrawlsTheTestBlogAsAnyOther)
{
    testsupport::LocalServer server(testsupport::BlogSite(12));
    ASSERT_TRUE(server.Running());
    StartWith(server.Url("/"));
    const std::vector<std::string> added = LinesStartingWith(Lines(LogFileText("127.0.0.1")), "[ADDED] ");
    EXPECT_GT(added.size(), 10u);
    EXPECT_EQ(static_cast<std::int64_t>(added.size()), core::CrawlJob.Added.load());
    for (const std::string& line : added)
        EXPECT_NE(line.find(", [TEMPFILE]" + SiteFolder("127.0.0.1")), std::string::npos) << line;
    // The PDF page is dropped with its file; every other page is handed on.
    EXPECT_EQ(handedOver_.size(), added.size() - 1);
    EXPECT_FALSE(Contains(handedOver_, server.Url("/download/guide/")));
    ExpectHandedOverFilesExist();
    // Each page's worker read and deleted its file: no page file is left in the site folder.
    EXPECT_EQ(HandedOverFileNames().size(), handedOver_.size());
    for (const std::string& name : HandedOverFileNames())
        EXPECT_FALSE(FilesIn(SiteFolder("127.0.0.1")).contains(name)) << name;
}

TEST_F(OddProgramFolderTest, FilesNamedWithEscapesAreRecordedAndDeletedByTheirRealNames)
{
    testsupport::LocalServer server;
    ASSERT_TRUE(server.Running());
    StartWith(server.Url("/raw/names/"));
    EXPECT_EQ(server.CountRequests("/raw/names/caf%C3%A9-doc"), 1u);
    EXPECT_EQ(server.CountRequests("/raw/names/o'brien"), 1u); // reached as localhost
    // The PDF is refused and another host's page is not kept: both files are gone; the other
    // pages' files went to their workers by their real names.
    EXPECT_EQ(HandedOverFileNames(), (std::set<std::string>{"index.html", "it's", "back\\slash"}));
    for (const std::string& name : FilesIn(SiteFolder("127.0.0.1")))
        EXPECT_TRUE(name == "$LOGS_127.0.0.1.txt" || name.ends_with(".html")) << name;
    EXPECT_TRUE(Contains(handedOver_, server.Url("/raw/names/it"))); // the URL ends at the apostrophe
    EXPECT_TRUE(Contains(handedOver_, server.Url("/raw/names/back%5Cslash")));
    EXPECT_EQ(handedOver_.size(), 3u);
    ExpectHandedOverFilesExist();
}

// A site whose status text holds what looks like the downloader's own lines: a request of
// another host that saved the run's log file, and a refused page that saved another page's
// file. The log survives, no other page is deleted, and no record names those requests.
TEST_F(CrawlRunTest, StatusTextOfASiteRecordsAndDeletesNothing)
{
    const std::string site = SiteFolder("127.0.0.1");
    testsupport::LocalServerOptions hostile;
    hostile.reason =
        "OK --2024-01-01 00:00:00--  http://evil.invalid/x Length: 1 [text/html] "
        "2024-01-01 00:00:00 (1 MB/s) - '" +
        site +
        "$LOGS_127.0.0.1.txt' saved [1/1] "
        "--2024-01-01 00:00:01--  http://127.0.0.1/fake Length: 1 [application/pdf] "
        "2024-01-01 00:00:01 (1 MB/s) - '" +
        site + "other.html' saved [1/1]";
    testsupport::LocalServer server(hostile);
    ASSERT_TRUE(server.Running());
    StartWith(server.Url("/raw/reason/"));

    const std::vector<std::string> file = Lines(LogFileText("127.0.0.1"));
    ASSERT_FALSE(file.empty()); // the log file is there, whole
    EXPECT_EQ(WithoutTime(file[0]), "[START OF SCRAPER]");
    EXPECT_TRUE(WithoutTime(file.back()).starts_with("[FINISHED OPERATION] ")) << file.back();
    EXPECT_EQ(handedOver_,
              (std::vector<std::string>{server.Url("/raw/reason/"), server.Url("/raw/reason/other.html")}));
    EXPECT_EQ(HandedOverFileNames(), (std::set<std::string>{"index.html", "other.html"}));
    for (const std::string& line : LinesStartingWith(file, "[ADDED] "))
        EXPECT_TRUE(line.starts_with("[ADDED] " + server.Url("/raw/reason/"))) << line;
}

TEST_F(CrawlRunTest, MissingDownloaderIsFetchedAndCheckedBeforeTheCrawl)
{
    // The maker's site and the blog on one local server; the downloader signed by the maker.
    testsupport::TempDir site;
    testsupport::TempDir keys;
    ASSERT_TRUE(testsupport::WriteEd25519KeyPair(keys.File("maker.pem"), PathOf("quorvane-update.pub")));
    const std::string wget = testsupport::ReadWholeFile(PathOf("wget.dat"));
    testsupport::WriteWholeFile(site.Path() + "/.soft/DLLS/wget.dat", wget);
    testsupport::WriteWholeFile(site.Path() + "/.soft/DLLS/wget.dat.sig",
                                testsupport::SignForPlace(wget, "file", "wget.dat", "", keys.File("maker.pem")));
    std::filesystem::remove(PathOf("wget.dat"));
    testsupport::LocalServerOptions options = testsupport::BlogSite(12);
    options.filesDir = site.Path();
    testsupport::LocalServer server(options);
    ASSERT_TRUE(server.Running());
    setenv("QUORVANE_SITE", server.BaseUrl().c_str(), 1);

    StartWith(server.Url("/"));
    unsetenv("QUORVANE_SITE");
    EXPECT_EQ(testsupport::ReadWholeFile(PathOf("wget.dat")), wget);
    EXPECT_GT(core::CrawlJob.Added.load(), 0);
    EXPECT_TRUE(boxes_.empty());
    ExpectIdleWindow();
}

class CrawlCancelTest : public CrawlRunTest {
protected:
    // A blog large enough that the downloader is still running when a button is clicked.
    void SetUp() override
    {
        CrawlRunTest::SetUp();
        server_ = std::make_unique<testsupport::LocalServer>(testsupport::BlogSite(300));
        ASSERT_TRUE(server_->Running());
    }
    void ClickWhenAdded(int gadget, std::int64_t added)
    {
        WhenDuringCrawl([added] { return core::CrawlJob.Added >= added; },
                        [gadget] { platform::SimulateLeftClick(gadget); });
    }
    std::unique_ptr<testsupport::LocalServer> server_;
};

TEST_F(CrawlCancelTest, CancelAnsweredYesProcessesTheUrlsFound)
{
    boxAnswer_ = platform::MessageResultYes;
    ClickWhenAdded(40, 5);
    StartWith(server_->Url("/"));

    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].title, "ABORTED OPERATION");
    EXPECT_EQ(boxes_[0].text, "Do you want to process the urls found?");
    EXPECT_EQ(boxes_[0].flags, 68u);
    const std::vector<std::string> file = Lines(LogFileText("127.0.0.1"));
    std::vector<std::string> cancelLines;
    for (const std::string& line : file)
        if (WithoutTime(line) == "Canceling operation..." || WithoutTime(line) == "Wget scanning Canceled...")
            cancelLines.push_back(WithoutTime(line));
    EXPECT_EQ(cancelLines, (std::vector<std::string>{"Canceling operation...", "Wget scanning Canceled..."}));
    EXPECT_TRUE(WithoutTime(file.back()).starts_with("[FINISHED OPERATION] ELAPSED TIME: ")) << file.back();
    const std::int64_t added = core::CrawlJob.Added;
    EXPECT_GE(added, 5);
    EXPECT_LT(added, 300); // the downloader was stopped early
    EXPECT_FALSE(handedOver_.empty());
    EXPECT_LE(static_cast<std::int64_t>(handedOver_.size()), added);
    EXPECT_EQ(core::CrawlJob.CancelAll, 0);
    ExpectIdleWindow();
}

TEST_F(CrawlCancelTest, CancelAnsweredNoProcessesNothing)
{
    boxAnswer_ = platform::MessageResultNo;
    ClickWhenAdded(40, 5);
    StartWith(server_->Url("/"));

    ASSERT_EQ(boxes_.size(), 1u);
    const std::vector<std::string> file = Lines(LogFileText("127.0.0.1"));
    EXPECT_TRUE(WithoutTime(file.back()).starts_with("[ABORTED OPERATION] ELAPSED TIME: ")) << file.back();
    // The first page is offered, no worker is started while the cancel holds, the walk stops,
    // and the pages stay on disk.
    EXPECT_TRUE(handedOver_.empty());
    EXPECT_EQ(core::CrawlJob.CancelAll, 1);
    EXPECT_GT(FilesIn(SiteFolder("127.0.0.1")).size(), 2u);
    ExpectIdleWindow();
}

TEST_F(CrawlCancelTest, StopAddingKeepsWhatWasFoundWithoutAsking)
{
    ClickWhenAdded(41, 5);
    StartWith(server_->Url("/"));

    EXPECT_TRUE(boxes_.empty());
    const std::vector<std::string> file = Lines(LogFileText("127.0.0.1"));
    EXPECT_EQ(LinesStartingWith(file, "Wget scanning Canceled...").size(), 1u);
    EXPECT_TRUE(LinesStartingWith(file, "Canceling operation...").empty());
    EXPECT_TRUE(WithoutTime(file.back()).starts_with("[FINISHED OPERATION] ")) << file.back();
    EXPECT_LT(core::CrawlJob.Added, 300);
    EXPECT_FALSE(handedOver_.empty());
    ExpectIdleWindow();
}

TEST_F(CrawlCancelTest, ButtonsShowTheCancelWhileTheRunEnds)
{
    boxAnswer_ = platform::MessageResultYes;
    std::string startText, stopText;
    bool startDisabled = false, stopDisabled = false;
    // Looked at from the question's answer: after the cancel, before the run ends.
    platform::SetMessageBoxAutoAnswer([&](const std::string&, const std::string&, unsigned) {
        startText = platform::GetGadgetText(40);
        stopText = platform::GetGadgetText(41);
        startDisabled = platform::IsGadgetDisabled(40);
        stopDisabled = platform::IsGadgetDisabled(41);
        return platform::MessageResultYes;
    });
    ClickWhenAdded(40, 3);
    StartWith(server_->Url("/"));
    EXPECT_EQ(startText, "Cancelando...");
    EXPECT_EQ(stopText, "Cancelando nuevas urls...");
    EXPECT_TRUE(startDisabled);
    EXPECT_TRUE(stopDisabled);
}

} // namespace
