#pragma once
// The update at start-up: the maker's update list is fetched through a download tool; when it
// names a later build, every listed file is downloaded into a staging folder inside the
// program folder and checked there; only when all have passed are they moved into place, the
// running executable kept as "deleteme.now" and the new one renamed over its name, which is
// then started with "-update" while this process ends. Any failure leaves the program folder as it
// was (tools/update_staging.h). The update window shows the two version stamps and which file
// is being fetched; the user takes no decision in it. GUI thread only.
#include "tools/update_staging.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// The window layer builds the update window (window 4, below this layer) and hands its
// builder down at start-up: (x, y, inner width, inner height, platform window flags) -> the
// window's handle, 0 when it could not be opened. Without one the update runs without its
// window.
using UpdateWindowOpener = std::uintptr_t (*)(int x, int y, int innerWidth, int innerHeight, unsigned flags);
void SetUpdateWindowOpener(UpdateWindowOpener opener);

// Started with "-update": waits a second, puts back what an unfinished earlier update had
// changed, removes "deleteme.now" and returns. Otherwise the same clean-up of earlier starts,
// then the list at listUrl is checked and the call returns when there is no later build. Does
// not return when an update was installed (the new build runs) or failed (after an error box;
// the settings are saved).
void CheckForUpdate(const std::string& listUrl);

// The list's text, normalised; "" when it could not be fetched within the start's time limit
// for it. It passes through a private temporary folder that is gone when the call returns.
std::string DownloadText(const std::string& url);

// Downloads the file into `target` through a download tool; the caller judges the result.
// The file stops at the size the check of downloaded files takes (platform::SignedFileLimit).
void DownloadUpdateFile(const std::string& url, const std::string& target);

// The files of the list's lines, published under `stamp`. First every line's target is
// checked: a plain name in a sub-folder that exists and, its links resolved, lies in the
// program folder (not in the staging folder), and is neither a folder nor the running
// executable nor "deleteme.now". Then each file is downloaded into the staging folder and
// checked against the key the program folder held before the update began, for its role (line
// 1's file the program, every other a file), its own name and `stamp`; a download tool of the
// program folder is then made executable. On the first failure the error box is shown and the
// result is false; nothing in the program folder has changed. On success `journal` says where
// each file goes.
bool FetchUpdateFiles(const std::vector<std::string>& lines, std::string_view stamp, const UpdateStaging& staging,
                      UpdateJournal& journal);

// Moves the fetched update into place: the files of lines 2 to n, then the running executable
// gets the second name "deleteme.now" (a leftover of that name kept in the staging folder
// first) and the new one (made executable) is renamed over the executable's name, each of these
// two steps tried up to `moves.tries` times; the journal notes first whether a leftover held
// that name. True when all is in place. Otherwise everything is put back (each move back
// retried as well), an error box says that the update was not installed, or names the files
// that could not be put back, and the result is false.
bool InstallUpdate(UpdateStaging& staging, UpdateJournal& journal, const FileMoves& moves = RealFileMoves());

// Installs the update, starts the new build with "-update" and ends the program (the settings
// are saved). When the update cannot be installed, or the new build cannot be started (then
// everything is put back first), the program ends after an error box.
[[noreturn]] void ReplaceExecutableAndRestart(UpdateStaging& staging, UpdateJournal& journal);

// The error box's text for files that could not be put back, after `headline`.
std::string NotPutBackText(std::string_view headline, const std::vector<NotPutBack>& files);

} // namespace tools
