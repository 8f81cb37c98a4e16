#pragma once
// The page dispatcher: on the crawl thread it keeps at most MaxWorkers page workers running,
// one thread per page, and reaps the finished ones, logging each document written.
#include "core/crawl_job.h"
#include "extract/worker_slots.h"

#include <cstdint>
#include <functional>

namespace extract {

// Waits until fewer than MaxWorkers workers run, starts a worker for the page (unless
// CrawlJob.CancelAll is set or its file has MaxPageFileSize bytes or more), then reaps what has
// finished. The record is copied; it need not outlive the call.
void DispatchPage(const core::STRDatosURL& record);

struct ReapPass {
    std::int64_t running = 0; // slots whose worker still runs
    bool removed = false;     // a finished slot was logged and removed
};

// One pass over WorkerSlots in order: CrawlJob.Threads counts the running workers, and every
// finished slot is logged ("[OK] " and its document, or "[] " and the URL of a worker that never
// began; nothing for a worker that wrote no document) and removed. While MainWaiting is 0 each
// slot is followed by PumpEventsFor(100).
ReapPass ReapWorkerSlots();

// Runs ProcessPage for the slot on a thread of its own; false when no thread could be created.
bool StartPageWorker(PageWorkerSlot& slot);

// Replaces how DispatchPage starts a worker's thread (to watch the hand-over or to make thread
// creation fail); an empty function restores StartPageWorker.
void SetWorkerStarterForTesting(std::function<bool(PageWorkerSlot&)> starter);

} // namespace extract
