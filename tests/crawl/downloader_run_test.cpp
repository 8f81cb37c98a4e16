// The real downloader against the local test blog: its log, read as it comes and as recorded.
#include "app/url_filters.h"
#include "core/crawl_job.h"
#include "core/program_state.h"
#include "crawl/crawl_params.h"
#include "crawl/crawl_thread.h"
#include "crawl/downloader_args.h"
#include "crawl/downloader_log.h"
#include "crawl/downloader_run.h"
#include "crawl_test_support.h"
#include "platform/files.h"
#include "platform/process.h"
#include "tests/support/local_server.h"
#include "tests/support/process_watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <string_view>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

class DownloaderRunTest : public crawl_test::ProgramDirTest {
protected:
    void SetUp() override
    {
        ProgramDirTest::SetUp();
        CopyWget();
        core::ResetCrawlJob();
        crawl::CompileDownloaderPatterns();
        app::LoadUrlFilters(1);
        app::BuildUrlFilterRegex();
        MakeFolder("site");
        params_.SaveResults = 1;
        params_.UserAgent = crawl::CrawlUserAgent;
        params_.OutputDir = PathOf("site") + "/";
    }
    void TearDown() override
    {
        crawl::FreeDownloaderPatterns();
        core::StartUrlNormalized.clear();
        core::ResetCrawlJob();
        ProgramDirTest::TearDown();
    }
    crawl::CrawlParams params_;
};

TEST_F(DownloaderRunTest, PagesOfTheStartHostBecomeRecords)
{
    testsupport::LocalServer server(testsupport::BlogSite(8));
    ASSERT_TRUE(server.Running());
    params_.StartUrl = core::StartUrlNormalized = server.Url("/");
    std::vector<core::STRDatosURL> list;
    crawl::RunDownloader(params_, crawl::BuildMainPassArguments(params_, core::UrlFilterText), list);

    ASSERT_FALSE(list.empty());
    EXPECT_EQ(static_cast<std::int64_t>(list.size()), core::CrawlJob.Added.load());
    EXPECT_EQ(list[0].Url, server.Url("/"));
    std::set<std::string> urls;
    for (const core::STRDatosURL& r : list) {
        EXPECT_TRUE(r.Url.starts_with(server.BaseUrl())) << r.Url;
        EXPECT_TRUE(std::filesystem::is_regular_file(r.ficheroSalidaActual)) << r.ficheroSalidaActual;
        EXPECT_TRUE(r.ficheroSalidaActual.starts_with(params_.OutputDir)) << r.ficheroSalidaActual;
        urls.insert(r.Url);
    }
    EXPECT_TRUE(urls.count(server.Url("/plain-notes/")));
    EXPECT_TRUE(urls.count(server.Url("/latin1-page/")));
    EXPECT_FALSE(urls.count(server.Url("/missing-page/")));
    EXPECT_FALSE(urls.count(server.Url("/old-post/")));
    // The page reached under the other host name was saved by the downloader and then deleted.
    EXPECT_EQ(server.CountRequests("/elsewhere/"), 1u);
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(params_.OutputDir))
        files += entry.is_regular_file();
    EXPECT_EQ(files, list.size());
    for (const core::STRDatosURL& r : list) {
        if (r.Url == server.Url("/plain-notes/")) {
            EXPECT_EQ(r.filetype, "text/plain");
        }
    }
}

// The user's and the system's downloader settings files must not change the log the crawl
// reads: "verbose = off" left no record at all, a forced progress bar lost records.
TEST_F(DownloaderRunTest, DownloaderSettingsFilesChangeNothing)
{
    testsupport::LocalServer server(testsupport::BlogSite(4));
    ASSERT_TRUE(server.Running());
    params_.StartUrl = core::StartUrlNormalized = server.Url("/");
    const testsupport::TempDir home;
    const std::string settings = home.File("settings");
    struct SavedVariable {
        const char* name;
        std::optional<std::string> value;
    };
    std::vector<SavedVariable> saved;
    for (const char* name : {"HOME", "WGETRC", "SYSTEM_WGETRC"}) {
        const char* value = std::getenv(name);
        saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
    ::setenv("HOME", home.Path().c_str(), 1);
    ::unsetenv("WGETRC");
    ::unsetenv("SYSTEM_WGETRC");
    const auto urlsFound = [this] {
        platform::DeleteListedFiles(params_.OutputDir, platform::ListFilesIn(params_.OutputDir));
        std::vector<core::STRDatosURL> list;
        crawl::RunDownloader(params_, crawl::BuildMainPassArguments(params_, core::UrlFilterText), list);
        std::set<std::string> urls;
        for (const core::STRDatosURL& r : list)
            urls.insert(r.Url);
        return urls;
    };
    const std::set<std::string> expected = urlsFound();
    EXPECT_GT(expected.size(), 5u);

    const struct {
        const char* where; // the user's file, or a file named by a variable
        const char* line;
    } cases[] = {
        {".wgetrc", "verbose = off\n"}, {".wgetrc", "progress = bar:force\n"}, {".wgetrc", "quiet = on\n"},
        {"WGETRC", "verbose = off\n"},  {"SYSTEM_WGETRC", "verbose = off\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.where) + ": " + c.line);
        const bool usersFile = std::string_view(c.where) == ".wgetrc";
        const std::string file = usersFile ? home.File(".wgetrc") : settings;
        testsupport::WriteWholeFile(file, c.line);
        if (!usersFile)
            ::setenv(c.where, file.c_str(), 1);
        EXPECT_EQ(urlsFound(), expected);
        std::filesystem::remove(file);
        if (!usersFile)
            ::unsetenv(c.where);
    }
    for (const SavedVariable& v : saved) {
        if (v.value)
            ::setenv(v.name, v.value->c_str(), 1);
        else
            ::unsetenv(v.name);
    }
}

// A crawling program that dies (here: it is killed) takes its downloader along, instead of
// leaving it downloading into the site folder for the next crawl to find.
TEST_F(DownloaderRunTest, DownloaderEndsWhenTheCrawlingProgramIsKilled)
{
    testsupport::LocalServer server;
    ASSERT_TRUE(server.Running());
    params_.StartUrl = core::StartUrlNormalized = server.Url("/raw/stall/30"); // holds the downloader
    const std::string wget = PathOf("wget.dat");
    const pid_t crawler = ::fork();
    if (crawler == 0) {
        crawl::EarlierResults earlier;
        crawl::CrawlThread(params_, earlier);
        ::_exit(0);
    }
    ASSERT_GT(crawler, 0);
    // Waiting for the server: the downloader has written its log up to the reply it waits for
    // (a kill while it still writes would end it through its closed output instead).
    const bool downloading = testsupport::PollUntil(
        [&] { return server.CountRequests("/raw/stall/30") > 0 && !testsupport::ProcessesRunning(wget).empty(); }, 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(crawler, SIGKILL);
    ::waitpid(crawler, nullptr, 0);
    EXPECT_TRUE(downloading);
    EXPECT_TRUE(testsupport::PollUntil([&] { return testsupport::ProcessesRunning(wget).empty(); }, 5));
    platform::KillProcessesByExecutable(wget);
}

TEST_F(DownloaderRunTest, RecordedLogReadInAnyPiecesGivesTheSamePages)
{
    testsupport::LocalServer server(testsupport::BlogSite(8));
    ASSERT_TRUE(server.Running());
    params_.StartUrl = server.Url("/");
    platform::ChildProcessSpec spec;
    spec.argv = crawl::BuildMainPassArguments(params_, core::UrlFilterText);
    spec.argv.insert(spec.argv.begin(), PathOf("wget.dat"));
    spec.setEnvironment = {{"LC_ALL", "C"}};
    platform::ChildProcess wget;
    ASSERT_TRUE(wget.Start(spec));
    std::string log;
    for (std::string bytes; !(bytes = wget.ReadBlocking(65536)).empty();)
        log += bytes;
    wget.Wait();

    const auto parse = [&log](std::mt19937* random) {
        crawl::DownloaderLogParser parser;
        std::vector<crawl::DownloadedPage> pages;
        for (std::size_t at = 0; at < log.size();) {
            const std::size_t n = random ? 1 + (*random)() % 700 : log.size();
            crawl::FeedDownloaderLog(parser, std::string_view(log).substr(at, n), true,
                                     [&pages](crawl::DownloadedPage&& p) { pages.push_back(std::move(p)); });
            at += n;
        }
        return pages;
    };
    const std::vector<crawl::DownloadedPage> whole = parse(nullptr);
    // Every completion line of the log gave a page.
    std::size_t saved = 0;
    for (std::size_t at = log.find("' saved ["); at != std::string::npos; at = log.find("' saved [", at + 1))
        ++saved;
    EXPECT_EQ(whole.size(), saved);
    EXPECT_GT(whole.size(), 10u);
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round)
        ASSERT_EQ(parse(&random), whole) << "round " << round;
}

} // namespace

namespace {

using StrayDownloaderTest = crawl_test::ProgramDirTest;

// A "wget.dat" that links to a program the user runs elsewhere is not our downloader: ending
// stray downloaders must leave that program alone.
TEST_F(StrayDownloaderTest, LinkNamedLikeTheDownloaderEndsNothing)
{
    const testsupport::TempDir elsewhere;
    const std::string program = elsewhere.File("sleeper");
    std::filesystem::copy_file("/bin/sleep", program);
    std::filesystem::create_symlink(program, PathOf("wget.dat"));
    platform::ChildProcess users;
    ASSERT_TRUE(users.Start({{program, "30"}}));
    crawl::EndStrayDownloaders();
    EXPECT_TRUE(users.IsRunning());

    // Our own copy is ended.
    std::filesystem::remove(PathOf("wget.dat"));
    std::filesystem::copy_file("/bin/sleep", PathOf("wget.dat"));
    platform::ChildProcess ours;
    ASSERT_TRUE(ours.Start({{PathOf("wget.dat"), "30"}}));
    crawl::EndStrayDownloaders();
    EXPECT_FALSE(ours.IsRunning());
    EXPECT_TRUE(users.IsRunning());
}

} // namespace
