#pragma once
// The crawl thread: the downloader's passes, the question after a cancel, and the URL list
// sorted, de-duplicated, filtered and handed on page by page.
#include "core/crawl_job.h"
#include "crawl/crawl_params.h"
#include "crawl/start_page.h"

namespace crawl {

// The body of the crawl thread; `params` and `earlier` belong to the crawl run and outlive
// the thread. The earlier results are deleted as soon as the main pass has found a page of the
// start URL's host that the crawl processes; when it finds none, they stay, an "[ERROR] " line
// tells why, and earlier.pageFound stays false.
void CrawlThread(CrawlParams& params, EarlierResults& earlier);

} // namespace crawl
