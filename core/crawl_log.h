#pragma once
// The running account of a crawl: log lines (newest on top of the log view, oldest first in
// the log file), the counters line, and the wait that keeps the window responsive.
#include <cstdint>
#include <future>
#include <string>
#include <string_view>

namespace core {

// Control numbers of the main window that the crawl writes to.
inline constexpr int StatusGadget = 22;    // status line
inline constexpr int CountersGadget = 23;  // counters line
inline constexpr int StartGadget = 40;     // Start, Cancel during a crawl
inline constexpr int StopNewGadget = 41;   // stop adding URLs
inline constexpr int LogViewGadget = 43;   // the log view
inline constexpr int StatusBarGadget = 21; // the container of 22 and 23

// The line as written: "[hh:mm:ss]: " + text when withTime, else the text alone.
std::string LogLineText(std::string_view text, bool withTime);

// Text from outside (a site, the downloader) made fit for one log line: valid UTF-8, and
// every control character and line or paragraph separator turned into a space.
std::string OneLineText(std::string_view text);

// Puts the line on top of the log view (when CrawlJob.LogGadget is set) and, when toFile is
// set and the log file is open, appends it with CR LF. Without noWait it then pauses 6 ms.
void WriteLog(std::string_view text, bool withTime, bool toFile, bool noWait);
// WriteLog(text, true, true, true) whose change of the log view is only started: the future
// (invalid without a log view) is ready once the view shows the line, so that the caller can
// pause meanwhile and wait for it afterwards.
std::future<void> BeginWriteLog(std::string_view text);

// "Th: 3 - Added: 120 - Saved: 45 - IMGs: OFF" from the counters of CrawlJob.
std::string CountersLineText();
// Shows the counters line in control 23 (when CrawlJob.StatusGadgetFlag is set), then pauses
// 10 ms.
void UpdateCounters();

// Waits the given time. On the GUI thread, while MainWaiting is 0, window events are handled
// meanwhile (bound handlers run, the events are dropped); elsewhere it is a plain pause.
// Returns at once while CrawlJob.LogGadget is 0.
void PumpEventsFor(float milliseconds);

} // namespace core
