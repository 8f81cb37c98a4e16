#include "core/crawl_log.h"

#include "core/crawl_job.h"
#include "platform/clock.h"
#include "platform/gui.h"
#include "platform/utf8.h"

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

std::string OneLineText(std::string_view text)
{
    const std::string valid = platform::RepairUtf8(text);
    const std::string_view in = valid;
    std::string line;
    line.reserve(in.size());
    for (std::size_t i = 0; i < in.size();) {
        const auto c = static_cast<unsigned char>(in[i]);
        std::size_t width = 0;
        if (c < 0x20 || c == 0x7F)
            width = 1;
        else if (in.substr(i, 2) >= "\xC2\x80" && in.substr(i, 2) <= "\xC2\x9F") // U+0080 to U+009F
            width = 2;
        else if (in.substr(i, 3) == "\xE2\x80\xA8" || in.substr(i, 3) == "\xE2\x80\xA9") // U+2028, U+2029
            width = 3;
        if (width > 0) {
            line += ' ';
            i += width;
        } else {
            line += in[i++];
        }
    }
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
    // From another thread the view changes while the pauses run; the line is shown before
    // WriteLog returns all the same.
    std::future<void> shown;
    if (CrawlJob.LogGadget != 0) {
        if (noWait) {
            platform::InsertEditorLineAtTop(static_cast<int>(CrawlJob.LogGadget), line);
        } else {
            shown = platform::PostEditorLineAtTop(static_cast<int>(CrawlJob.LogGadget), line);
            PumpEventsFor(1);
        }
    }
    if (toFile)
        AppendToLogFile(line);
    if (!noWait)
        PumpEventsFor(5);
    if (shown.valid())
        shown.wait();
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
    std::string text = "Th: " + std::to_string(CrawlJob.Threads.load()) +
                       " - Added: " + std::to_string(CrawlJob.Added.load()) +
                       " - Saved: " + std::to_string(CrawlJob.Saved.load()) + " - IMGs: ";
    text += CrawlJob.SaveImages != 0 ? std::to_string(CrawlJob.Images.load()) : std::string("OFF");
    return text;
}

void UpdateCounters()
{
    // From another thread the line changes while the pause runs, as in WriteLog.
    std::future<void> shown;
    if (CrawlJob.StatusGadgetFlag != 0)
        shown =
            platform::PostToGuiThread([text = CountersLineText()] { platform::SetGadgetText(CountersGadget, text); });
    PumpEventsFor(10);
    if (shown.valid())
        shown.wait();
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
        const auto left = limit - elapsed;
        if (handleEvents) {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(left) + std::chrono::milliseconds(1);
            platform::WaitWindowEvent(static_cast<int>(ms.count())); // bound handlers run; the event is dropped
        } else {
            // The rest of the time exactly: the crawl thread's many short pauses add up, and a
            // millisecond more on each would make a 10 ms pause one of 11.
            std::this_thread::sleep_for(left);
        }
    }
}

} // namespace core
