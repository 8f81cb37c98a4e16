// The crawl's wait: events handled on the GUI thread only while MainWaiting is clear.
#include "core/crawl_job.h"
#include "core/crawl_log.h"
#include "crawl_window.h"
#include "platform/clock.h"
#include "platform/gui.h"
#include "tests/support/gui_testing/gui_testing.h"

#include <gtest/gtest.h>

namespace {

using PumpEventsTest = crawl_test::CrawlWindowTest;

// A click queued while MainWaiting is 1 is not handled during a 20 ms pump, which still lasts its
// full time. Once MainWaiting is 0, the same queued click is handled exactly once in the next
// pump.
TEST_F(PumpEventsTest, HandlesBoundClicksOnlyWhileTheGuiThreadIsNotWaitingForTheCrawl)
{
    int clicks = 0;
    platform::BindGadgetEvent(40, [&clicks] { ++clicks; });
    // A log view is set because, as the next test shows, PumpEventsFor returns at once without
    // one.
    core::CrawlJob.LogGadget = 43;

    core::MainWaiting = 1;
    platform::SimulateLeftClick(40);
    std::int64_t start = platform::MonotonicMs();
    core::PumpEventsFor(20);
    EXPECT_GE(platform::MonotonicMs() - start, 20);
    EXPECT_EQ(clicks, 0);

    core::MainWaiting = 0;
    start = platform::MonotonicMs();
    core::PumpEventsFor(50);
    EXPECT_GE(platform::MonotonicMs() - start, 50);
    EXPECT_EQ(clicks, 1);
    platform::UnbindGadgetEvent(40);
}

// With LogGadget at 0, a 500 ms pump, a log write and a counter update together take well under
// 100 ms.
TEST_F(PumpEventsTest, ReturnsAtOnceWithoutLogView)
{
    core::CrawlJob.LogGadget = 0;
    const std::int64_t start = platform::MonotonicMs();
    core::PumpEventsFor(500);
    core::WriteLog("x", true, false, false);
    core::UpdateCounters();
    EXPECT_LT(platform::MonotonicMs() - start, 100);
}

// Each line is put in front of the earlier text with its own CRLF, and a line of a single space is
// kept.
TEST_F(PumpEventsTest, LinesStandNewestFirstInTheView)
{
    core::CrawlJob.LogGadget = 43;
    core::WriteLog("one", false, false, true);
    core::WriteLog(" ", false, false, true);
    core::WriteLog("three", false, false, true);
    EXPECT_EQ(platform::GetGadgetText(43), "three\r\n \r\none\r\n");
}

} // namespace
