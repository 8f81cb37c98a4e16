#pragma once
// The bookkeeping of the page workers: one slot per page handed to a worker, in the order the
// slots were created. Only the dispatcher (on the crawl thread) adds slots; it and, once the
// crawl thread has ended, the crawl run's final wait remove them. Each worker writes only its
// own slot, and a slot is read only after its worker's thread has ended.
#include "platform/thread.h"

#include <cstdint>
#include <list>
#include <string>

namespace extract {

// Page workers that may run at the same time.
inline constexpr std::int64_t MaxWorkers = 10;
// A page file of this size or larger is not processed (60 MiB).
inline constexpr std::int64_t MaxPageFileSize = 62914560;
// Tries to start the worker thread of one page.
inline constexpr int WorkerStartAttempts = 40;

struct PageWorkerSlot {
    platform::Thread Thread;     // the worker's thread; never started when every try failed
    std::string Url;             // the page's URL
    std::int8_t esImagen = 0;    // copy of the record's flag; nothing reads it
    std::string Status;          // "OK" once the worker has begun; empty when it never started
    std::string PageText;        // the page as read, without line breaks
    std::string TempFile;        // the file the downloader saved for the page
    std::string DocName;         // the document's file name; empty when none was written
    std::int64_t ImageCount = 0; // images of the document
    std::int8_t Done = 0;        // 1 once the worker has finished its work
};

// A std::list: a slot stays at the same place while its worker works on it.
extern std::list<PageWorkerSlot> WorkerSlots;

} // namespace extract
