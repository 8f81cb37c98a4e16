#pragma once
// The program-wide globals that every subsystem may read: the program's folders, the URL
// filter text that the crawl hands to the downloader, and the flags of the main loop and of
// a crawl's cancel.
#include <atomic>
#include <cstdint>
#include <string>

namespace core {

extern std::string ProgramDir;    // folder of the running executable, ending in "/"
extern std::string SitesDir;      // ProgramDir + "Sites/", root of the crawl output
extern std::string ProjectsDir;   // ProgramDir + "Projects/"
extern std::string UrlFilterText; // the URL filter list, then its exclusion pattern

extern std::int64_t QuitRequested; // 1 once window 1 was asked to close

// Set by the cancel button, cleared by the Start handler and by the crawl thread.
extern std::atomic<std::int8_t> CancelRequested;

} // namespace core
