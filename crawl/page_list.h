#pragma once
// The crawl thread's URL list once the downloader has finished: sorted, without duplicates
// and without pages of other content types.
#include "core/crawl_job.h"

#include <string_view>
#include <vector>

namespace crawl {

// True when the content type equals one of CrawlJob.AcceptedTypes, letter case ignored.
bool IsAcceptedContentType(std::string_view contentType);

// Sorts by Url (capitals taken as small letters, stable), then removes every record whose Url
// equals the last kept one exactly and every record of a content type not accepted; the saved
// file of each removed record is deleted.
void SortAndFilterUrlList(std::vector<core::STRDatosURL>& list);

} // namespace crawl
