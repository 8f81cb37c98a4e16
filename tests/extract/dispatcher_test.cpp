// The dispatcher with stand-in workers started through its thread-creation seam: the limit of
// ten workers, the page-size limit, reaping and its log lines, cancelling, failed starts.
#include "extract/dispatcher.h"

#include "core/crawl_job.h"
#include "core/crawl_log.h"
#include "extract/busy_wait.h"
#include "platform/clock.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using extract::DispatchPage;
using extract::PageWorkerSlot;
using extract::WorkerSlots;

// Log lines of the log file without their time prefix; every line must have one.
std::vector<std::string> LoggedLines(const std::string& path)
{
    const std::string text = testsupport::ReadWholeFile(path);
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string line = text.substr(start, end - start);
        EXPECT_TRUE(line.size() > 12 && line[0] == '[' && line.compare(9, 3, "]: ") == 0) << line;
        lines.push_back(line.substr(12));
    }
    return lines;
}

// Stand-in workers that run until released.
class Gate {
public:
    void Pass()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        ++waiting_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return released_ > 0; });
        --released_;
        --waiting_;
    }
    void Release(int n)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        released_ += n;
        changed_.notify_all();
    }
    void AwaitWaiting(int n)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return waiting_ >= n; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int waiting_ = 0;
    int released_ = 0;
};

class DispatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        core::ResetCrawlJob();
        core::MainWaiting = 1; // as on the crawl thread during a crawl: no window events
        ASSERT_TRUE(core::CrawlJob.LogFile.Create(LogPath()));
        WorkerSlots.clear();
    }
    void TearDown() override
    {
        extract::SetWorkerStarterForTesting(nullptr);
        WorkerSlots.clear();
        core::ResetCrawlJob();
        core::MainWaiting = 0;
    }
    std::string LogPath() const { return dir_.File("log.txt"); }
    core::STRDatosURL Page(const std::string& name, const std::string& bytes = "<p>page</p>") const
    {
        core::STRDatosURL record;
        record.Url = "http://blog.example/" + name + "/";
        record.ficheroSalidaActual = dir_.File(name);
        testsupport::WriteWholeFile(record.ficheroSalidaActual, bytes);
        return record;
    }
    // Every worker is a stand-in that runs `work` on its slot; the URLs started are recorded.
    void StartStandIns(std::function<void(PageWorkerSlot&)> work)
    {
        extract::SetWorkerStarterForTesting([this, work](PageWorkerSlot& slot) {
            started_.push_back(slot.Url);
            return slot.Thread.Start([&slot, work] {
                slot.Status = "OK";
                work(slot);
                slot.Done = 1;
            });
        });
    }
    void AwaitAllEnded()
    {
        for (PageWorkerSlot& slot : WorkerSlots)
            slot.Thread.Wait();
    }

    testsupport::TempDir dir_;
    std::vector<std::string> started_; // written on the dispatching thread only
};

TEST_F(DispatcherTest, NeverMoreThanTenWorkersRunAndTheEleventhWaitsForAPlace)
{
    Gate gate;
    std::atomic<int> running{0}, most{0};
    StartStandIns([&](PageWorkerSlot&) {
        most = std::max(most.load(), ++running);
        gate.Pass();
        --running;
    });
    std::vector<core::STRDatosURL> pages;
    for (int i = 0; i < 11; ++i)
        pages.push_back(Page("p" + std::to_string(i)));
    std::atomic<int> dispatched{0};
    std::thread crawl([&] {
        for (const core::STRDatosURL& page : pages) {
            DispatchPage(page);
            ++dispatched;
        }
    });
    gate.AwaitWaiting(10);
    // The eleventh call is held while ten run: give it time to do wrong.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(dispatched, 10);
    EXPECT_EQ(running, 10);
    EXPECT_EQ(core::CrawlJob.Threads, 10);
    gate.Release(1);
    while (dispatched < 11) // the eleventh takes the free place
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    gate.Release(10);
    crawl.join();
    AwaitAllEnded();
    EXPECT_EQ(most, 10);
    EXPECT_EQ(dispatched, 11);
    EXPECT_EQ(started_.size(), 11u);
}

TEST_F(DispatcherTest, PageFileOfSixtyMebibytesOrMoreIsNotProcessed)
{
    StartStandIns([](PageWorkerSlot&) {});
    core::STRDatosURL below = Page("below"), at = Page("at");
    std::filesystem::resize_file(below.ficheroSalidaActual, 62914559);
    std::filesystem::resize_file(at.ficheroSalidaActual, 62914560);
    DispatchPage(below);
    DispatchPage(at);
    EXPECT_EQ(started_, std::vector<std::string>{below.Url});
    EXPECT_EQ(std::filesystem::file_size(at.ficheroSalidaActual), 62914560u); // the file stays
    // A missing file (size -1) and a folder (size -2) are below the limit.
    core::STRDatosURL missing = Page("missing"), folder = Page("folder");
    std::filesystem::remove(missing.ficheroSalidaActual);
    std::filesystem::remove(folder.ficheroSalidaActual);
    std::filesystem::create_directory(folder.ficheroSalidaActual);
    DispatchPage(missing);
    DispatchPage(folder);
    EXPECT_EQ(started_, (std::vector<std::string>{below.Url, missing.Url, folder.Url}));
}

TEST_F(DispatcherTest, MissingPageFileStillGetsARealWorkerAndNoLine)
{
    core::CrawlJob.ExportExcel = 1;
    core::CrawlJob.BlogType = "DESCONOCIDO";
    core::STRDatosURL missing = Page("gone");
    std::filesystem::remove(missing.ficheroSalidaActual);
    DispatchPage(missing);
    AwaitAllEnded();
    extract::ReapWorkerSlots();
    EXPECT_TRUE(WorkerSlots.empty());
    EXPECT_TRUE(LoggedLines(LogPath()).empty());
    EXPECT_EQ(core::CrawlJob.Saved, 0);
}

TEST_F(DispatcherTest, ReapingLogsDocumentsOnlyAndRemovesEveryFinishedSlot)
{
    StartStandIns([](PageWorkerSlot& slot) {
        if (slot.Url.find("/a/") != std::string::npos)
            slot.DocName = "post-a.html";
    });
    core::CrawlJob.CancelAll = 1; // keeps the dispatcher from reaping before the test does
    DispatchPage(Page("a"));
    EXPECT_TRUE(started_.empty());
    core::CrawlJob.CancelAll = 0;
    DispatchPage(Page("a"));
    DispatchPage(Page("b"));
    AwaitAllEnded();
    const extract::ReapPass pass = extract::ReapWorkerSlots();
    EXPECT_EQ(pass.running, 0);
    EXPECT_TRUE(WorkerSlots.empty());
    // The first may have been reaped by the second call already: the lines are the same.
    EXPECT_EQ(LoggedLines(LogPath()), std::vector<std::string>{"[OK] post-a.html"});
    EXPECT_EQ(core::CrawlJob.Threads, 0);
}

TEST_F(DispatcherTest, CancelStartsNothingAndReapsOnce)
{
    Gate gate;
    StartStandIns([&](PageWorkerSlot& slot) {
        if (slot.Url.find("/held/") != std::string::npos)
            gate.Pass();
        else
            slot.DocName = "done.html";
    });
    core::CrawlJob.CancelAll = 1;
    DispatchPage(Page("nothing"));
    EXPECT_TRUE(WorkerSlots.empty());
    core::CrawlJob.CancelAll = 0;
    DispatchPage(Page("held"));
    gate.AwaitWaiting(1);
    DispatchPage(Page("finished"));
    for (PageWorkerSlot& slot : WorkerSlots) // unless that call has reaped it already
        if (slot.Url.find("/finished/") != std::string::npos)
            slot.Thread.Wait();

    core::CrawlJob.CancelAll = 1;
    DispatchPage(Page("after-cancel"));
    EXPECT_EQ(started_.size(), 2u);
    EXPECT_EQ(WorkerSlots.size(), 1u); // the running worker is left to the final wait
    EXPECT_EQ(WorkerSlots.front().Url, "http://blog.example/held/");
    EXPECT_EQ(core::CrawlJob.Threads, 1);
    EXPECT_EQ(LoggedLines(LogPath()), std::vector<std::string>{"[OK] done.html"});
    gate.Release(1);
    AwaitAllEnded(); // before the gate goes
}

TEST_F(DispatcherTest, WorkerThatNeverStartedIsTriedFortyTimesAndLoggedWithItsUrl)
{
    int tries = 0;
    extract::SetWorkerStarterForTesting([&tries](PageWorkerSlot&) {
        ++tries;
        return false;
    });
    const core::STRDatosURL page = Page("unlucky");
    DispatchPage(page);
    EXPECT_EQ(tries, 40);
    EXPECT_TRUE(WorkerSlots.empty());
    EXPECT_EQ(LoggedLines(LogPath()), std::vector<std::string>{"[] " + page.Url});
    EXPECT_TRUE(std::filesystem::exists(page.ficheroSalidaActual));
}

TEST(BusyWait, LastsLongerThanAskedOnlyWhileThereIsALogView)
{
    core::ResetCrawlJob();
    std::int64_t start = platform::MonotonicMs();
    extract::BusyWait(10000);
    EXPECT_LT(platform::MonotonicMs() - start, 5000); // returned at once

    core::CrawlJob.LogGadget = core::LogViewGadget;
    const auto begin = std::chrono::steady_clock::now();
    extract::BusyWait(10);
    EXPECT_GT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(10));
    core::ResetCrawlJob();
}

} // namespace
