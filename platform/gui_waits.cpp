/*
 * Both public waits call the same loop, so they behave alike. Elapsed time comes from the steady
 * clock, so changing the system clock neither stretches nor cuts a wait.
 */
#include "platform/gui_waits.h"

#include "platform/gui.h"

#include <chrono>
#include <cstdint>
#include <thread>

namespace platform {
namespace {

std::int64_t MonotonicMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void EventPumpingWait(double ms)
{
    // Read once, so an event taken during the wait does not change which window is pumped.
    const int notedWindow = CurrentEvent().window;
    const std::int64_t start = MonotonicMs();
    do {
        if (notedWindow != 0 && IsWindow(notedWindow))
            WindowEvent(); // taken and dropped
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (double(MonotonicMs() - start) <= ms);
}

} // namespace

void WaitCancellableMs(double ms)
{
    EventPumpingWait(ms);
}

void WaitUncancellableMs(double ms)
{
    EventPumpingWait(ms);
}

} // namespace platform
