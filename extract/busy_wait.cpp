#include "extract/busy_wait.h"

#include "core/crawl_job.h"

#include <chrono>
#include <thread>

namespace extract {

void BusyWait(float milliseconds)
{
    if (core::CrawlJob.LogGadget == 0)
        return;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const auto limit = std::chrono::duration<double, std::milli>(milliseconds);
    // Up to ten workers end this way at once: yielding lets the others use the processor.
    while (Clock::now() - start <= limit)
        std::this_thread::yield();
}

} // namespace extract
