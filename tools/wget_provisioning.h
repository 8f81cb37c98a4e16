#pragma once
// GNU Wget ("wget.dat" in the program folder) before a crawl: fetched from the maker's site
// with the program's own web client when it is missing, and checked before it counts as
// present. Runs on the GUI thread.
#include <cstdint>
#include <string>

namespace tools {

// When "wget.dat" holds 10 bytes or fewer and mayDownload is 1: fetches it, with progress
// texts in the control progressGadget when it exists. When it cannot be provided, an error
// box follows and the program ends (the settings are not saved). Always 0.
int EnsureWgetTool(std::int64_t progressGadget, std::int8_t mayDownload);

// The download of EnsureWgetTool without its ending: true once "wget.dat" has been fetched
// and has passed the check (it is then executable); false when the server announced no
// size, the transfer failed, or the file failed the check (it is then deleted).
bool ProvideWgetTool(std::int64_t progressGadget);

// The size the server announces for fileUrl: the first Content-Length of one GET request's
// responses (a redirect's own before its target's); -1 without any, or for an empty address.
std::int64_t GetRemoteFileSize(const std::string& fileUrl);

} // namespace tools
