#pragma once
// One crawl from beginning to end, run on the GUI thread by the Start handler, and the two
// cancel handlers bound to the Cancel and stop-adding buttons meanwhile.
#include <cstdint>
#include <string>
#include <string_view>

namespace crawl {

// Prepares the site folder, its image folder and the log file, runs the crawl thread while
// the window stays responsive, and logs the closing line. Always 0.
int RunCrawl(const std::string& startUrl, std::string sitesFolder);

// Bound to button 40 during a crawl: cancels everything, stop-adding included.
int CancelCrawl();
// Bound to button 41 during a crawl: the downloader's log is no longer read for new URLs.
int StopNewUrls();

// The URL up to and including its last "/"; "" without one.
std::string GetBaseUrl(std::string_view url);

// The elapsed time of a run: whole days, then "d%hhh%iim%sss", a leading "0d" removed.
std::string ElapsedText(std::int64_t seconds);

// True when the host, as core::HostFileName gives it, can name a folder directly below the
// sites folder: not empty, not made only of dots and spaces, no path separator in it.
bool IsUsableSiteFolderName(std::string_view host);

} // namespace crawl
