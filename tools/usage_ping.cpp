#include "tools/usage_ping.h"

#include "platform/http.h"
#include "tools/makers_site.h"

#include <thread>

namespace tools {

std::intptr_t SendUsagePing(std::intptr_t)
{
    platform::HttpGet(MakersSiteUrl(kUsagePingPath), platform::HttpBody::Discard);
    return 0;
}

void StartUsagePingThread()
{
    // Not awaited: the process may end while the request still runs.
    std::thread(SendUsagePing, 0).detach();
}

} // namespace tools
