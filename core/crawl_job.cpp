/*
 * Defines the crawl-wide globals and ResetCrawlJob, which sets each field of the one CrawlJob
 * record back to empty or zero and closes its log file; the lock, directory strings and
 * MainWaiting are left as they are.
 */
#include "core/crawl_job.h"

namespace core {

STRCrawlJob CrawlJob;
std::mutex CrawlJobLock;

std::string SiteDir;
std::string ImagesDir;
std::string StartUrlNormalized;
std::atomic<std::int8_t> MainWaiting{0};

void ResetCrawlJob()
{
    STRCrawlJob& job = CrawlJob;
    job.StartTime = job.EndTime = 0;
    job.CancelNew = 0;
    job.CancelAll = 0;
    job.Threads = 0;
    job.BaseUrl.clear();
    job.KeepBaseUrl = job.CheckOutsideBase = 0;
    job.MaxDepth = 0;
    job.Method = 0;
    job.BlogType.clear();
    job.AcceptedTypes.clear();
    job.SaveResults = job.SaveImages = job.KeepExternalImages = job.KeepUrls = 0;
    job.MinWords = 0;
    job.ExportExcel = 0;
    job.Added = job.Saved = job.Images = 0;
    job.Results.clear();
    job.LogGadget = job.StatusGadgetFlag = 0;
    job.LogFile.Close();
}

} // namespace core
