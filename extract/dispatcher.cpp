#include "extract/dispatcher.h"

#include "core/crawl_log.h"
#include "extract/page_worker.h"
#include "platform/files.h"
#include "platform/gui.h"

#include <chrono>
#include <thread>
#include <utility>

namespace extract {

std::list<PageWorkerSlot> WorkerSlots;

namespace {

constexpr auto StartCheckDelay = std::chrono::milliseconds(5);
constexpr auto RetryDelay = std::chrono::milliseconds(50);
constexpr float ReapingPauseMs = 100;

// Set by tests only, before a crawl starts; read by the crawl thread.
std::function<bool(PageWorkerSlot&)> WorkerStarter;

std::int64_t CountRunningWorkers()
{
    std::int64_t running = 0;
    for (const PageWorkerSlot& slot : WorkerSlots)
        running += slot.Thread.IsRunning() ? 1 : 0;
    return running;
}

void WaitForAPlace()
{
    for (;;) {
        core::CrawlJob.Threads = CountRunningWorkers();
        core::UpdateCounters();
        if (core::CrawlJob.Threads < MaxWorkers || core::CrawlJob.CancelAll != 0)
            return;
        if (core::MainWaiting == 0)
            platform::DrainWindowEvents();
    }
}

void StartWorker(const core::STRDatosURL& record)
{
    // Missing (-1) and folders (-2) are below the limit: their worker finds nothing to read.
    if (platform::FileSize(record.ficheroSalidaActual) >= MaxPageFileSize)
        return;
    PageWorkerSlot& slot = WorkerSlots.emplace_back();
    slot.Url = record.Url;
    slot.esImagen = record.esImagen;
    slot.TempFile = record.ficheroSalidaActual;
    for (int attempt = 0; attempt < WorkerStartAttempts; ++attempt) {
        const bool created = WorkerStarter ? WorkerStarter(slot) : StartPageWorker(slot);
        std::this_thread::sleep_for(StartCheckDelay);
        // A thread that was created runs its worker, even when it has already ended by now
        // (a crawl thread held up longer than the worker's final wait): it must not be
        // started a second time on the same slot.
        if (created)
            return;
        std::this_thread::sleep_for(RetryDelay);
    }
}

void LogFinishedSlot(const PageWorkerSlot& slot)
{
    if (slot.Status != "OK")
        core::WriteLog("[" + slot.Status + "] " + slot.Url, true, true, false);
    else if (!slot.DocName.empty())
        core::WriteLog("[" + slot.Status + "] " + slot.DocName, true, true, false);
}

} // namespace

bool StartPageWorker(PageWorkerSlot& slot)
{
    return slot.Thread.Start([&slot] { ProcessPage(slot); });
}

void SetWorkerStarterForTesting(std::function<bool(PageWorkerSlot&)> starter)
{
    WorkerStarter = std::move(starter);
}

ReapPass ReapWorkerSlots()
{
    ReapPass pass;
    core::CrawlJob.Threads = 0;
    for (auto it = WorkerSlots.begin(); it != WorkerSlots.end();) {
        if (it->Thread.IsRunning()) {
            ++pass.running;
            ++core::CrawlJob.Threads;
            ++it;
        } else {
            it->Thread.Wait(); // the worker's writes to its slot are complete and visible
            LogFinishedSlot(*it);
            it = WorkerSlots.erase(it);
            pass.removed = true;
        }
        if (core::MainWaiting == 0)
            core::PumpEventsFor(ReapingPauseMs);
    }
    return pass;
}

void DispatchPage(const core::STRDatosURL& record)
{
    WaitForAPlace();
    if (core::CrawlJob.CancelAll == 0)
        StartWorker(record);
    for (;;) {
        const ReapPass pass = ReapWorkerSlots();
        if (!pass.removed || core::CrawlJob.CancelAll != 0)
            break;
    }
    core::UpdateCounters();
}

} // namespace extract
