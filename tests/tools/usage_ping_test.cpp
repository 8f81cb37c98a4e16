// The usage ping: one request to the maker's site on a thread nobody waits for; its failures,
// the failure to start its thread included, are silent.
#include "platform/thread.h"
#include "tests/support/local_server.h"
#include "tests/support/platform_seams.h"
#include "tools/makers_site.h"
#include "tools/usage_ping.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

class UsagePingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server_.Running());
        ::setenv("QUORVANE_SITE", server_.BaseUrl().c_str(), 1);
    }
    void TearDown() override
    {
        platform::FailThreadStartsForTesting(false);
        ::unsetenv("QUORVANE_SITE");
    }
    // Waits (bounded) until the site has seen `count` pings.
    bool PingsSeen(std::size_t count) const
    {
        for (int turn = 0; turn < 500 && server_.CountRequests(tools::kUsagePingPath) < count; ++turn)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return server_.CountRequests(tools::kUsagePingPath) == count;
    }
    testsupport::LocalServer server_;
};

TEST_F(UsagePingTest, EachStartSendsOnePing)
{
    EXPECT_TRUE(tools::StartUsagePingThread());
    EXPECT_TRUE(PingsSeen(1));
    EXPECT_TRUE(tools::StartUsagePingThread());
    EXPECT_TRUE(PingsSeen(2));
}

TEST_F(UsagePingTest, NoThreadForThePingIsSilent)
{
    platform::FailThreadStartsForTesting(true);
    EXPECT_FALSE(tools::StartUsagePingThread()); // and the program goes on
    platform::FailThreadStartsForTesting(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(server_.CountRequests(tools::kUsagePingPath), 0u);
}

} // namespace
