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
// ending with the program.
platform::ChildProcessSpec ToolProcess(const char* toolFile, std::vector<std::string> arguments);

// Follows the output of a running tool, pass by pass, while it runs or output is left: what
// waits in the pipe (at most 4096 bytes a pass), decoded and stripped of blanks at both ends,
// goes to onPiece when not empty; between passes a 1 ms wait keeps the windows alive. The
// piece of the last pass ("" when that pass read nothing) is the result.
std::string FollowToolOutput(platform::ChildProcess& child, const std::function<void(const std::string&)>& onPiece);

// Whether a control of that number exists (0, which every caller without one passes, never does).
bool ProgressGadgetExists(std::int64_t progressGadget);
// Puts the progress text into the control, when it exists.
void ShowProgress(std::int64_t progressGadget, const std::string& text);

// With readBack 1 and the result "OK": the file's text (the empty text when it cannot be
// read; the file then stays), the file deleted when deleteFile says so. Otherwise the result
// as it is, the file untouched.
std::string ReadBackResult(std::string result, const std::string& outFile, std::int8_t readBack, bool deleteFile);

} // namespace tools
