#pragma once
// The update at start-up: the maker's update list is fetched through a download tool; when it
// names a later build, every listed file is downloaded into the program folder and checked,
// the running executable is moved aside as "deleteme.now", the new one takes its place and
// is started with "-update", and this process ends. The update window shows the two version
// stamps and which file is being fetched; the user takes no decision in it. GUI thread only.
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// The window layer builds the update window (window 4, below this layer) and hands its
// builder down at start-up: (x, y, inner width, inner height, platform window flags) -> the
// window's handle, 0 when it could not be opened. Without one the update runs without its
// window.
using UpdateWindowOpener = std::uintptr_t (*)(int x, int y, int innerWidth, int innerHeight, unsigned flags);
void SetUpdateWindowOpener(UpdateWindowOpener opener);

// Started with "-update": waits a second, removes "deleteme.now" and returns. Otherwise
// checks the list at listUrl and returns when there is no later build. Does not return when
// an update was installed (the new build runs) or could not be downloaded (after an error
// box; the settings are saved).
void CheckForUpdate(const std::string& listUrl);

// The list's text, normalised; "" when it could not be fetched. It passes through a private
// temporary folder that is gone when the call returns.
std::string DownloadText(const std::string& url);

// Downloads the file into `target` through a download tool; the caller judges the result.
void DownloadUpdateFile(const std::string& url, const std::string& target);

// Puts the new executable in the running one's place and starts it with "-update"; the
// settings are saved and the program ends.
[[noreturn]] void ReplaceExecutableAndRestart(const std::string& newExecutable);

// The download of the listed files, in order, each one checked. On the first file that is
// not fetched (not usable, missing, empty, a folder, or failing the check) that file is
// deleted, the error box is shown and the result is false; files before it stay. On success
// `newExecutable` is the first file's path.
bool FetchUpdateFiles(const std::vector<std::string>& lines, std::string& newExecutable);

// Moves `executable` aside to `aside` and `newExecutable` (made executable first) into its
// place, each move tried up to 1001 times, 10 ms apart, never replacing a file. When the new
// one cannot be moved in, the old one is moved back. True when the new one is in place.
bool InstallNewExecutable(const std::string& newExecutable, const std::string& executable, const std::string& aside);

} // namespace tools
