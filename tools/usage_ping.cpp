#include "tools/usage_ping.h"

#include "platform/http.h"
#include "platform/thread.h"
#include "tools/makers_site.h"

namespace tools {

std::intptr_t SendUsagePing(std::intptr_t)
{
    platform::HttpGet(MakersSiteUrl(kUsagePingPath), platform::HttpBody::Discard, kUsagePingTimeLimitMs);
    return 0;
}

bool StartUsagePingThread()
{
    // Not awaited: the process may end while the request still runs.
    return platform::StartDetachedThread([] { SendUsagePing(0); });
}

} // namespace tools
