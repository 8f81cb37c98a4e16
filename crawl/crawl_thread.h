#pragma once
// The crawl thread: the downloader's passes, the question after a cancel, and the URL list
// sorted, de-duplicated, filtered and handed on page by page.
#include "core/crawl_job.h"
#include "crawl/crawl_params.h"

#include <functional>

namespace crawl {

// Receives each page that survives the filtering, in list order; the walk stops as soon as
// CrawlJob.CancelAll is set after a call. Empty: the pages stay on disk unprocessed.
extern std::function<void(const core::STRDatosURL&)> PageHandOver;

// The body of the crawl thread; `params` belongs to the crawl run and outlives the thread.
void CrawlThread(CrawlParams& params);

} // namespace crawl
