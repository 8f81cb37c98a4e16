#pragma once
// The short wait with which every page worker ends, so that its thread is still alive when the
// dispatcher checks, a few milliseconds after creating it, whether it runs.
namespace extract {

// Returns at once while CrawlJob.LogGadget is 0; otherwise keeps the calling thread busy until
// more than `milliseconds` have passed, handling no event (it yields the processor meanwhile).
void BusyWait(float milliseconds);

} // namespace extract
