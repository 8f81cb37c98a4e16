/*
 * Starts a download tool from the program folder as a downloader child, follows its output until
 * it ends or a deadline on the monotonic clock passes, shows progress in an optional control, and
 * reads back a downloaded text. The deadline from DeadlineAfter is what DeadlinePassed, MsUntil
 * and FollowToolOutput take, with NoDeadline meaning no limit.
 */
#include "tools/tool_process.h"

#include "core/program_state.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/gui.h"
#include "platform/gui_waits.h"
#include "platform/utf8.h"
#include "tools/downloader_child.h"

#include <algorithm>
#include <limits>

namespace tools {

platform::ChildProcessSpec ToolProcess(const char* toolFile, std::vector<std::string> arguments, std::int64_t sizeLimit)
{
    std::vector<std::string> argv;
    argv.reserve(arguments.size() + 1);
    // The full path is the program folder joined directly to the tool's file name. It becomes
    // argv[0], ahead of the caller's arguments.
    argv.push_back(core::ProgramDir + toolFile);
    std::move(arguments.begin(), arguments.end(), std::back_inserter(argv));
    platform::ChildProcessSpec spec = DownloaderChildSpec(std::move(argv));
    // The size limit is set after DownloaderChildSpec, so this call's limit replaces what that
    // spec held.
    spec.fileSizeLimit = sizeLimit;
    return spec;
}

std::int64_t DeadlineAfter(std::int64_t timeLimitMs)
{
    return timeLimitMs > 0 ? platform::MonotonicMs() + timeLimitMs : NoDeadline;
}

bool DeadlinePassed(std::int64_t deadline)
{
    return deadline != NoDeadline && platform::MonotonicMs() >= deadline;
}

int MsUntil(std::int64_t deadline)
{
    if (deadline == NoDeadline)
        return -1;
    // A passed deadline gives 0 rather than a negative wait, which would read as waiting for ever;
    // a distant one is capped to fit an int.
    return static_cast<int>(
        std::clamp<std::int64_t>(deadline - platform::MonotonicMs(), 0, std::numeric_limits<int>::max()));
}

ToolOutputEnd FollowToolOutput(platform::ChildProcess& child, const std::function<void(const std::string&)>& onPiece,
                               std::int64_t deadline)
{
    constexpr std::size_t ReadBufferSize = 4096;
    std::string piece;
    bool more = true;
    while (more) {
        // The deadline is checked before every read, so a tool that keeps writing is still
        // stopped. The returned piece is the one from the previous pass, because it has not been
        // cleared yet.
        if (DeadlinePassed(deadline)) {
            child.Kill();
            child.Wait();
            return {std::move(piece), true};
        }
        piece.clear();
        if (const std::size_t waiting = child.OutputWaiting(); waiting > 0) {
            // Only what is already waiting is read, so the pass does not block the GUI thread.
            const std::string bytes = child.ReadAvailable(std::min(waiting, ReadBufferSize));
            piece = platform::TrimSpaces(platform::RepairUtf8(bytes));
        }
        if (!piece.empty())
            onPiece(piece);
        platform::WaitUncancellableMs(1);
        // Running first: output written just before the end is still found waiting.
        more = child.IsRunning() || child.OutputWaiting() > 0;
    }
    return {std::move(piece), false};
}

bool ProgressGadgetExists(std::int64_t progressGadget)
{
    // The range check keeps a negative or oversized number from turning into another control's
    // number when cast to int.
    return progressGadget > 0 && progressGadget <= std::numeric_limits<int>::max() &&
           platform::IsGadget(static_cast<int>(progressGadget));
}

void ShowProgress(std::int64_t progressGadget, const std::string& text)
{
    if (ProgressGadgetExists(progressGadget))
        platform::SetGadgetText(static_cast<int>(progressGadget), text);
}

std::string ReadBackResult(std::string result, const std::string& outFile, std::int8_t readBack, bool deleteFile)
{
    if (readBack != 1 || result != "OK")
        return result;
    // What is read back is a short text (the update list); a huge file is no such text.
    std::optional<std::string> text = platform::ReadTextFile(outFile, platform::SmallTextFileLimit);
    if (!text)
        return {};
    if (deleteFile)
        platform::DeleteFile(outFile);
    return std::move(*text);
}

} // namespace tools
