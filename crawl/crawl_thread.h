#pragma once
// The crawl thread: the downloader's passes, the question after a cancel, and the URL list
// sorted, de-duplicated, filtered and handed on page by page.
#include "core/crawl_job.h"
#include "crawl/crawl_params.h"

namespace crawl {

// The body of the crawl thread; `params` belongs to the crawl run and outlives the thread.
void CrawlThread(CrawlParams& params);

} // namespace crawl
