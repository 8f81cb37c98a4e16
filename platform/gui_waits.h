#pragma once
// The GUI thread's event-pumping waits. Both share one body: note the window of the calling
// thread's current event once; then, pass after pass, take at most one pending event and drop
// it while that window exists (bound handlers and painting still run), or sleep 1 ms when it
// does not (on a thread that has had no event, or after that window was closed). The wait
// ends at the first reading of the monotonic millisecond clock that is strictly more than ms
// after the start, so there is always at least one pass. No cancel flag shortens it.

namespace platform {

void WaitCancellableMs(double ms);
void WaitUncancellableMs(double ms);

} // namespace platform
