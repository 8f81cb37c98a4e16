#pragma once
// What the download runners share: how a tool is started, how its output is followed, and
// what happens to the downloaded file afterwards.
#include "platform/process.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// The tool file in the program folder, started by its full path with the arguments given,
// as every downloader child is (tools/downloader_child.h): in the plain "C" language so that
// its output has the form the runners read, without the user's downloader settings, and
// ending with the program. A size limit above 0 stops every file the tool writes at that many
// bytes (its writes past it fail).
platform::ChildProcessSpec ToolProcess(const char* toolFile, std::vector<std::string> arguments,
                                       std::int64_t sizeLimit = 0);

// The moment on the monotonic clock (platform::MonotonicMs) at which a tool started now with
// a time limit of `timeLimitMs` is stopped; NoDeadline for a limit of 0 or less (no limit).
inline constexpr std::int64_t NoDeadline = 0;
std::int64_t DeadlineAfter(std::int64_t timeLimitMs);
bool DeadlinePassed(std::int64_t deadline);
// Milliseconds left until the deadline (at least 0); -1 (wait for ever) for NoDeadline.
int MsUntil(std::int64_t deadline);

struct ToolOutputEnd {
    std::string lastPiece; // the piece of the last pass ("" when that pass read nothing)
    bool stopped = false;  // the deadline passed: the tool was killed, its work counts as failed
};

// Follows the output of a running tool, pass by pass, while it runs or output is left: what
// waits in the pipe (at most 4096 bytes a pass), decoded and stripped of blanks at both ends,
// goes to onPiece when not empty; between passes a 1 ms wait keeps the windows alive. When the
// deadline passes first, the tool is killed.
ToolOutputEnd FollowToolOutput(platform::ChildProcess& child, const std::function<void(const std::string&)>& onPiece,
                               std::int64_t deadline = NoDeadline);

// Whether a control of that number exists (0, which every caller without one passes, never does).
bool ProgressGadgetExists(std::int64_t progressGadget);
// Puts the progress text into the control, when it exists.
void ShowProgress(std::int64_t progressGadget, const std::string& text);

// With readBack 1 and the result "OK": the file's text (the empty text when it cannot be
// read; the file then stays), the file deleted when deleteFile says so. Otherwise the result
// as it is, the file untouched.
std::string ReadBackResult(std::string result, const std::string& outFile, std::int8_t readBack, bool deleteFile);

} // namespace tools
