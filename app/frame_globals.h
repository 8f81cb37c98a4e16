#pragma once
// The frame's globals besides the options: the program's folders, the URL filter text, the
// main loop's state and the cancel flag of a crawl.
#include <atomic>
#include <cstdint>
#include <string>

namespace app {

extern std::string ProgramDir;  // folder of the running executable, ending in "/"
extern std::string SitesDir;    // ProgramDir + "Sites/", root of the crawl output
extern std::string ProjectsDir; // ProgramDir + "Projects/"
extern std::string UrlFilterText; // the URL filter list, then its exclusion pattern

extern std::int64_t QuitRequested; // 1 once window 1 was asked to close
extern std::int64_t LastEvent;
extern std::int64_t LastEventGadget;
extern std::int64_t LastEventWindow;

extern std::string DonateLinkText; // empty except while the donate button is handled
extern double ScaleX;
extern double ScaleY;

// Set by the cancel button, cleared by the Start handler and by the crawl thread.
extern std::atomic<std::int8_t> CancelRequested;

} // namespace app
