/*
 * Writes test switches straight into the http_detail and thread_detail state that the platform
 * layer reads.
 */
#include "tests/support/platform_seams.h"

#include "platform/http.h"
#include "platform/thread.h"

namespace platform {

void SetHttpLimitsForTesting(long stallSeconds, std::int64_t maxReplyBytes)
{
    // For example, (5, 0) sets a 5 s stall and restores the default reply limit.
    http_detail::StallSeconds = stallSeconds > 0 ? stallSeconds : http_detail::DefaultStallSeconds;
    http_detail::MaxReplyBytes = maxReplyBytes > 0 ? maxReplyBytes : http_detail::DefaultMaxReplyBytes;
}

void FailThreadStartsForTesting(bool fail)
{
    thread_detail::StartsFail() = fail;
}

} // namespace platform
