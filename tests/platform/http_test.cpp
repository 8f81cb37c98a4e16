#include "platform/http.h"

#include "tests/support/file_bytes.h"
#include "tests/support/local_server.h"
#include "tests/support/platform_seams.h"
#include "tests/support/temp_dir.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

using platform::HttpBody;
using platform::HttpDownload;
using platform::HttpDownloadState;
using platform::HttpGet;
using testsupport::LocalServer;
using testsupport::TempDir;

// What /raw/bytes/N and /raw/slow/N send.
std::string PatternBytes(std::size_t n)
{
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) {
        s[i] = static_cast<char>(i % 251);
    }
    return s;
}

bool Exists(const std::string& path)
{
    return std::filesystem::exists(path);
}

// Polls until the download leaves Running; bounded.
HttpDownloadState WaitUntilEnded(const HttpDownload& d)
{
    for (int i = 0; i < 3000 && d.State() == HttpDownloadState::Running; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return d.State();
}

// A port on 127.0.0.1 where nothing listens: the one a server had just before it ended.
int ClosedPort()
{
    LocalServer gone;
    return gone.Port();
}

class HttpTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new LocalServer(); }
    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(server_->Running()); }

    static std::string Url(const std::string& path) { return server_->Url(path); }

    static LocalServer* server_;
    TempDir dir_;
};

LocalServer* HttpTest::server_ = nullptr;

TEST_F(HttpTest, RedirectChainGivesLastStatusAndEveryResponsesHeadersInOrder)
{
    const auto r = HttpGet(Url("/raw/redirect/3"));
    ASSERT_TRUE(r.completed) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "end of redirects\n");

    std::vector<std::size_t> at;
    for (const char* hop : {"X-Hop: 3\r\n", "X-Hop: 2\r\n", "X-Hop: 1\r\n", "X-Hop: 0\r\n"}) {
        at.push_back(r.headers.find(hop));
        ASSERT_NE(at.back(), std::string::npos) << hop << " missing in\n" << r.headers;
    }
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << r.headers;
    // Four blocks, each a status line ... blank line; a redirect's Content-Length comes first.
    EXPECT_EQ(r.headers.rfind("HTTP/1.1 302", 0), 0u);
    std::size_t blocks = 0;
    for (std::size_t p = r.headers.find("\r\n\r\n"); p != std::string::npos; p = r.headers.find("\r\n\r\n", p + 1)) {
        ++blocks;
    }
    EXPECT_EQ(blocks, 4u);
    EXPECT_EQ(r.headers.find("Content-Length: 6\r\n"), r.headers.find("Content-Length:"));
}

TEST_F(HttpTest, SendsTheFixedUserAgent)
{
    const auto r = HttpGet(Url("/raw/echo"));
    ASSERT_TRUE(r.completed) << r.error;
    EXPECT_NE(r.body.find("\nUser-Agent: Mozilla/5.0 Gecko/41.0 Firefox/41.0\n"), std::string::npos) << r.body;
}

TEST_F(HttpTest, OutcomesOfRequestsThatGetNoProperReply)
{
    struct Case {
        std::string url;
        bool completed;
        long status;
        std::string body;
    };
    const std::vector<Case> cases = {
        {Url("/raw/status/404"), true, 404, "status 404\n"},
        {Url("/raw/status/500"), true, 500, "status 500\n"},
        {Url("/raw/redirect-to?url=/raw/status/404"), true, 404, "status 404\n"},
        {"http://127.0.0.1:" + std::to_string(ClosedPort()) + "/", false, 0, ""},
        {Url("/raw/drop/5000"), false, 200, PatternBytes(5000)},          // reply cut off
        {"file:///etc/passwd", false, 0, ""},                             // only http and https
        {Url("/raw/redirect-to?url=file:///etc/passwd"), false, 302, ""}, // also behind a redirect
        {"not a url", false, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const auto r = HttpGet(c.url);
        EXPECT_EQ(r.completed, c.completed);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.error.empty(), c.completed);
    }
}

TEST(HttpTls, UntrustedCertificateIsRefused)
{
    testsupport::LocalServerOptions options;
    options.tls = true;
    LocalServer server(options);
    ASSERT_TRUE(server.Running());
    const auto r = HttpGet(server.Url("/raw/ok"));
    EXPECT_FALSE(r.completed);
    EXPECT_NE(r.error.find("certificate"), std::string::npos) << r.error;
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpTest, RefusedConnectionHasNoHeaders)
{
    const auto r = HttpGet("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x");
    EXPECT_FALSE(r.completed);
    EXPECT_TRUE(r.headers.empty());
}

TEST_F(HttpTest, DiscardedBodyStillGivesHeaders)
{
    const auto r = HttpGet(Url("/raw/bytes/100000"), HttpBody::Discard);
    ASSERT_TRUE(r.completed) << r.error;
    EXPECT_TRUE(r.body.empty());
    EXPECT_NE(r.headers.find("Content-Length: 100000\r\n"), std::string::npos);
}

TEST_F(HttpTest, AsyncDownloadReportsBytesWhileRunningThenFinishes)
{
    const std::string path = dir_.File("slow.bin");
    HttpDownload d(Url("/raw/slow/200000?chunk=10000&delay_ms=20"), path);
    bool sawPartial = false;
    for (int i = 0; i < 3000 && d.State() == HttpDownloadState::Running; ++i) {
        const auto bytes = d.Bytes();
        sawPartial = sawPartial || (bytes > 0 && bytes < 200000);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(d.State(), HttpDownloadState::Finished);
    EXPECT_TRUE(sawPartial);
    EXPECT_EQ(d.Bytes(), 200000);
    EXPECT_EQ(d.Status(), 200);
    EXPECT_EQ(testsupport::ReadWholeFile(path), PatternBytes(200000));
}

TEST_F(HttpTest, AsyncDownloadFailureDeletesThePartialFile)
{
    const std::string path = dir_.File("dropped.bin");
    HttpDownload d(Url("/raw/drop/50000?delay_ms=300"), path);
    // While the server holds the connection open the partial file is there, under a name of
    // its own: the target appears only once the transfer is complete.
    for (int i = 0; i < 3000 && d.Bytes() < 50000 && d.State() == HttpDownloadState::Running; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto filesIn = [this] { return std::distance(std::filesystem::directory_iterator(dir_.Path()), {}); };
    if (d.State() == HttpDownloadState::Running) {
        EXPECT_EQ(filesIn(), 1);
        EXPECT_FALSE(Exists(path));
    }
    EXPECT_EQ(WaitUntilEnded(d), HttpDownloadState::Failed);
    EXPECT_EQ(filesIn(), 0);

    HttpDownload refused("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/", dir_.File("refused.bin"));
    EXPECT_EQ(WaitUntilEnded(refused), HttpDownloadState::Failed);
    EXPECT_FALSE(Exists(dir_.File("refused.bin")));

    HttpDownload unwritable(Url("/raw/ok"), dir_.File("missing/x.bin"));
    EXPECT_EQ(WaitUntilEnded(unwritable), HttpDownloadState::Failed);

    // A failed download over a file leaves that file as it was.
    testsupport::WriteWholeFile(dir_.File("kept.bin"), "old");
    HttpDownload over(Url("/raw/drop/20000"), dir_.File("kept.bin"));
    EXPECT_EQ(WaitUntilEnded(over), HttpDownloadState::Failed);
    EXPECT_EQ(testsupport::ReadWholeFile(dir_.File("kept.bin")), "old");
}

// A size limit stops a body as it reaches it: a file exactly at the limit is written, a larger
// one or one without end fails with nothing of it left, and a body thrown away stops there too.
TEST_F(HttpTest, ABodyStopsAtTheRequestsSizeLimit)
{
    constexpr std::int64_t limit = 50000;
    const struct {
        const char* route;
        HttpDownloadState state;
    } cases[] = {
        {"/raw/bytes/50000", HttpDownloadState::Finished},
        {"/raw/bytes/50001", HttpDownloadState::Failed},
        {"/raw/nolength/50001", HttpDownloadState::Failed},
        {"/raw/endless/0", HttpDownloadState::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        const std::string path = dir_.File("limited.bin");
        testsupport::WriteWholeFile(path, "old");
        HttpDownload d(Url(c.route), path, limit);
        ASSERT_EQ(WaitUntilEnded(d), c.state);
        d.Wait();
        EXPECT_EQ(testsupport::ReadWholeFile(path),
                  c.state == HttpDownloadState::Finished ? PatternBytes(50000) : "old");
        EXPECT_LE(d.Bytes(), limit);
        std::size_t entries = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_.Path()))
            ++entries;
        EXPECT_EQ(entries, 1u); // no part of a transfer beside it

        const auto discarded = HttpGet(Url(c.route), HttpBody::Discard, 0, limit);
        EXPECT_EQ(discarded.completed, c.state == HttpDownloadState::Finished);
        EXPECT_NE(discarded.headers.find("200 OK"), std::string::npos); // the headers stay readable
    }
}

// Without a thread to run on, the download fails at once instead of ending the program.
TEST_F(HttpTest, AsyncDownloadWithoutAThreadFails)
{
    testsupport::WriteWholeFile(dir_.File("kept.bin"), "old");
    platform::FailThreadStartsForTesting(true);
    HttpDownload d(Url("/raw/ok?no-thread"), dir_.File("kept.bin"));
    platform::FailThreadStartsForTesting(false);
    EXPECT_EQ(d.State(), HttpDownloadState::Failed);
    d.Wait();
    EXPECT_EQ(testsupport::ReadWholeFile(dir_.File("kept.bin")), "old");
    EXPECT_EQ(server_->CountRequests("/raw/ok?no-thread"), 0u);
}

TEST_F(HttpTest, AsyncDownloadErrorPageCountsAsFinished)
{
    const std::string path = dir_.File("page.html");
    HttpDownload d(Url("/raw/status/404"), path);
    EXPECT_EQ(WaitUntilEnded(d), HttpDownloadState::Finished);
    EXPECT_EQ(d.Status(), 404);
    EXPECT_EQ(d.Bytes(), 11);
    EXPECT_EQ(testsupport::ReadWholeFile(path), "status 404\n");
}

TEST_F(HttpTest, CancelAndDestructorStopARunningDownload)
{
    // Each of these would take about a minute to arrive in full.
    const std::string slow = Url("/raw/slow/1000000?chunk=1000&delay_ms=60");
    const std::string path = dir_.File("cancelled.bin");
    HttpDownload d(slow, path);
    for (int i = 0; i < 3000 && d.Bytes() == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(d.State(), HttpDownloadState::Running);
    d.Cancel();
    d.Wait();
    EXPECT_EQ(d.State(), HttpDownloadState::Failed);
    EXPECT_FALSE(Exists(path));

    const std::string path2 = dir_.File("abandoned.bin");
    const auto start = std::chrono::steady_clock::now();
    {
        HttpDownload abandoned(slow, path2);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_FALSE(Exists(path2));

    // Cancelling an ended download changes nothing.
    const std::string path3 = dir_.File("done.bin");
    HttpDownload done(Url("/raw/bytes/10"), path3);
    ASSERT_EQ(WaitUntilEnded(done), HttpDownloadState::Finished);
    done.Cancel();
    done.Wait();
    EXPECT_EQ(done.State(), HttpDownloadState::Finished);
    EXPECT_EQ(testsupport::ReadWholeFile(path3), PatternBytes(10));
}

TEST_F(HttpTest, SeveralThreadsDownloadAtOnce)
{
    constexpr int kThreads = 8;
    constexpr int kPerThread = 6;
    server_->ClearRequests();
    std::vector<std::thread> threads;
    std::vector<int> good(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                const std::size_t n = 1000 + static_cast<std::size_t>(t) * 5000 + static_cast<std::size_t>(i) * 777;
                const std::string url = Url("/raw/bytes/" + std::to_string(n));
                if (i % 2 == 0) {
                    const auto r = HttpGet(url);
                    good[t] += r.completed && r.status == 200 && r.body == PatternBytes(n);
                } else {
                    const std::string path = dir_.File("t" + std::to_string(t) + "-" + std::to_string(i));
                    HttpDownload d(url, path);
                    d.Wait();
                    good[t] +=
                        d.State() == HttpDownloadState::Finished && testsupport::ReadWholeFile(path) == PatternBytes(n);
                }
            }
        });
    }
    for (auto& th : threads) {
        th.join();
    }
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(good[t], kPerThread) << "thread " << t;
    }
    EXPECT_EQ(server_->Requests().size(), static_cast<std::size_t>(kThreads * kPerThread));
}

} // namespace

// A server that stops sending, before or during the reply, fails the request once the stall
// time has passed instead of holding the caller; a reply above the memory limit fails too.
TEST_F(HttpTest, StalledOrOversizedRepliesFail)
{
    platform::SetHttpLimitsForTesting(1, 64 * 1024);
    const auto stalled = HttpGet(Url("/raw/stall/20"));
    const auto stalledMidway = HttpGet(Url("/raw/stall/20?body=3000"));
    const auto tooLarge = HttpGet(Url("/raw/bytes/70000"));
    const auto fits = HttpGet(Url("/raw/bytes/60000"));
    HttpDownload toFile(Url("/raw/stall/20?body=3000"), dir_.File("stalled.bin"));
    HttpDownload largeToFile(Url("/raw/bytes/70000"), dir_.File("large.bin"));
    toFile.Wait();
    largeToFile.Wait();
    platform::SetHttpLimitsForTesting(0, 0);

    EXPECT_FALSE(stalled.completed);
    EXPECT_FALSE(stalledMidway.completed);
    EXPECT_EQ(stalledMidway.status, 200);
    EXPECT_FALSE(tooLarge.completed);
    EXPECT_TRUE(tooLarge.body.empty());
    EXPECT_NE(tooLarge.error.find("larger"), std::string::npos) << tooLarge.error;
    EXPECT_TRUE(fits.completed);
    EXPECT_EQ(fits.body.size(), 60000u);
    EXPECT_EQ(toFile.State(), HttpDownloadState::Failed);
    EXPECT_FALSE(Exists(dir_.File("stalled.bin")));
    // The limit is on memory: a file may be larger.
    EXPECT_EQ(largeToFile.State(), HttpDownloadState::Finished);
    EXPECT_EQ(testsupport::ReadWholeFile(dir_.File("large.bin")), PatternBytes(70000));
}

// A request that expects a small reply (a signature) lowers the limit for itself: a larger
// reply, one without end included, fails as soon as it passes that limit; other requests keep
// theirs.
TEST_F(HttpTest, ARequestMayLowerTheReplyLimitForItself)
{
    constexpr std::int64_t limit = 64 * 1024;
    const auto fits = HttpGet(Url("/raw/bytes/60000"), HttpBody::Keep, 0, limit);
    const auto tooLarge = HttpGet(Url("/raw/bytes/70000"), HttpBody::Keep, 0, limit);
    const auto endless = HttpGet(Url("/raw/endless/0"), HttpBody::Keep, 0, limit);
    const auto others = HttpGet(Url("/raw/bytes/70000"));
    EXPECT_TRUE(fits.completed);
    EXPECT_EQ(fits.body, PatternBytes(60000));
    for (const auto* failed : {&tooLarge, &endless}) {
        EXPECT_FALSE(failed->completed);
        EXPECT_TRUE(failed->body.empty());
        EXPECT_NE(failed->error.find("larger"), std::string::npos) << failed->error;
    }
    EXPECT_TRUE(others.completed);
    EXPECT_EQ(others.body.size(), 70000u);
}

// A reply that trickles a byte a second keeps the stall rule content; a request with a time
// limit of its own ends at that limit all the same.
TEST_F(HttpTest, ATimeLimitEndsARequestThatTrickles)
{
    platform::SetHttpLimitsForTesting(2, 0);
    const auto limited = HttpGet(Url("/raw/slow/100000?chunk=1&delay_ms=500"), platform::HttpBody::Keep, 3000);
    const auto quick = HttpGet(Url("/raw/bytes/1000"), platform::HttpBody::Keep, 3000);
    platform::SetHttpLimitsForTesting(0, 0);
    EXPECT_FALSE(limited.completed);
    EXPECT_EQ(limited.status, 200);
    EXPECT_GT(limited.body.size(), 2u); // it kept receiving, faster than the stall rule asks
    EXPECT_TRUE(quick.completed);
    EXPECT_EQ(quick.body, PatternBytes(1000));
}
