#include "core/crawl_log.h"

#include "core/crawl_job.h"
#include "platform/clock.h"
#include "platform/gui.h"

#include <chrono>
#include <thread>

namespace core {

std::string LogLineText(std::string_view text, bool withTime)
{
    std::string line;
    if (withTime)
        line = platform::FormatDate("[%hh:%ii:%ss]: ", platform::LocalDateNow());
    line += text;
    return line;
}

namespace {

void AppendToLogFile(const std::string& line)
{
    if (CrawlJob.LogFile.IsOpen())
        CrawlJob.LogFile.Write(line + "\r\n");
}

} // namespace

void WriteLog(std::string_view text, bool withTime, bool toFile, bool noWait)
{
    const std::string line = LogLineText(text, withTime);
    if (CrawlJob.LogGadget != 0) {
        platform::InsertEditorLineAtTop(static_cast<int>(CrawlJob.LogGadget), line);
        if (!noWait)
            PumpEventsFor(1);
    }
    if (toFile)
        AppendToLogFile(line);
    if (!noWait)
        PumpEventsFor(5);
}

std::future<void> BeginWriteLog(std::string_view text)
{
    std::string line = LogLineText(text, true);
    AppendToLogFile(line);
    if (CrawlJob.LogGadget == 0)
        return {};
    return platform::PostEditorLineAtTop(static_cast<int>(CrawlJob.LogGadget), std::move(line));
}

std::string CountersLineText()
{
    std::string text = "Th: " + std::to_string(CrawlJob.Threads.load()) + " - Added: " +
                       std::to_string(CrawlJob.Added.load()) + " - Saved: " + std::to_string(CrawlJob.Saved.load()) +
                       " - IMGs: ";
    text += CrawlJob.SaveImages != 0 ? std::to_string(CrawlJob.Images.load()) : std::string("OFF");
    return text;
}

void UpdateCounters()
{
    if (CrawlJob.StatusGadgetFlag != 0)
        platform::SetGadgetText(CountersGadget, CountersLineText());
    PumpEventsFor(10);
}

void PumpEventsFor(float milliseconds)
{
    if (CrawlJob.LogGadget == 0)
        return;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const auto limit = std::chrono::duration<double, std::milli>(milliseconds);
    const bool handleEvents = platform::IsGuiThread() && MainWaiting == 0;
    for (;;) {
        const auto elapsed = Clock::now() - start;
        if (elapsed > limit)
            return;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - elapsed) +
                          std::chrono::milliseconds(1);
        if (handleEvents)
            platform::WaitWindowEvent(static_cast<int>(left.count())); // bound handlers run; the event is dropped
        else
            std::this_thread::sleep_for(left);
    }
}

} // namespace core
