#pragma once
// Limits and failures of the platform layer that tests switch, to reach rare paths quickly.
#include <cstdint>

namespace platform {

// The stall time and reply limit of every HTTP request (platform/http.h), for tests that cannot
// wait 60 s or send 100 MiB. Values of 0 or less restore the defaults.
void SetHttpLimitsForTesting(long stallSeconds, std::int64_t maxReplyBytes);

// While set, every thread start of platform/thread.h fails as it does when the system can make
// no more threads.
void FailThreadStartsForTesting(bool fail);

} // namespace platform
