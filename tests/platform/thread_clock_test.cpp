/*
 * Tests a Thread handle and the clock helpers. The handle runs one callable at a time, is joined
 * by Wait or when it is dropped, and can start again once waited for. The clock helpers are a
 * monotonic millisecond count, a token-based formatter over seconds since 1970, and the local date
 * as such seconds shifted by the zone's offset.
 */
#include "platform/clock.h"
#include "platform/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <list>

using namespace platform;

TEST(Thread, RunsPollsAndJoins)
{
    std::atomic<bool> release{false};
    std::atomic<int> done{0};
    Thread t;
    EXPECT_FALSE(t.IsRunning());
    // The body spins until it is released, so IsRunning and the refused second Start are checked
    // while it surely runs.
    ASSERT_TRUE(t.Start([&] {
        while (!release.load())
            std::this_thread::yield();
        done = 1;
    }));
    EXPECT_TRUE(t.IsRunning());
    EXPECT_FALSE(t.Start([] {})); // one thread per handle until it is waited for
    release = true;
    t.Wait();
    EXPECT_FALSE(t.IsRunning());
    EXPECT_EQ(done.load(), 1);
    ASSERT_TRUE(t.Start([&] { done = 2; })); // reusable after Wait
    t.Wait();
    EXPECT_EQ(done.load(), 2);
    Thread never;
    never.Wait(); // a handle never started returns at once
}

TEST(Thread, HandlesInAListAreJoinedWhenDropped)
{
    std::atomic<int> finished{0};
    {
        std::list<Thread> workers;
        for (int i = 0; i < 10; ++i) {
            workers.emplace_back();
            ASSERT_TRUE(workers.back().Start([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                ++finished;
            }));
        }
        // The nine handles still in the list are joined when it goes out of scope at the closing
        // brace. That is why finished reaches 10 there.
        Thread moved = std::move(workers.front());
        EXPECT_FALSE(workers.front().IsRunning()); // the moved-from handle holds nothing
        moved.Wait();
        EXPECT_GE(finished.load(), 1);
    }
    EXPECT_EQ(finished.load(), 10);
}

TEST(Clock, MonotonicMillisecondsAdvance)
{
    const std::int64_t a = MonotonicMs();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const std::int64_t b = MonotonicMs();
    EXPECT_GE(b - a, 30);
}

TEST(Clock, FormatDateFillsEveryToken)
{
    // 2024-02-29 13:05:09, a leap day.
    const std::int64_t date = 1709211909;
    EXPECT_EQ(FormatDate("%yyyy-%mm-%dd %hh:%ii:%ss", date), "2024-02-29 13:05:09");
    EXPECT_EQ(FormatDate("[%hh:%ii:%ss]: ", date), "[13:05:09]: ");
    EXPECT_EQ(FormatDate("%dd/%mm/%yy", date), "29/02/24");
    // A % not followed by a known token, and a lone % at the end, are copied as they are.
    EXPECT_EQ(FormatDate("100% %x %", date), "100% %x %");
    EXPECT_EQ(FormatDate("", date), "");
    EXPECT_EQ(FormatDate("%yyyy-%mm-%dd %hh:%ii:%ss", 0), "1970-01-01 00:00:00");
    // Elapsed times under a day, as the end-of-run line shows them.
    EXPECT_EQ(FormatDate("d%hhh%iim%sss", 3723), "d01h02m03s");
    EXPECT_EQ(FormatDate("d%hhh%iim%sss", 0), "d00h00m00s");
    EXPECT_EQ(FormatDate("d%hhh%iim%sss", 86399), "d23h59m59s");
}

TEST(Clock, LocalDateIsTheLocalWallClock)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // LocalDateNow is UTC seconds plus the zone's offset, so formatting it as if it were UTC shows
    // the local wall clock. Two seconds allow for the clock ticking between the calls.
    const std::int64_t expected = static_cast<std::int64_t>(now) + local.tm_gmtoff;
    const std::int64_t date = LocalDateNow();
    EXPECT_GE(date, expected);
    EXPECT_LE(date, expected + 2);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    EXPECT_EQ(FormatDate("%yyyy-%mm-%dd %hh:%ii:%ss", expected), text);
}
