#pragma once
// Files of the site folder: the downloader's saved pages and what a run leaves behind.
#include <string>

namespace crawl {

// Deletes a file; a missing file, a folder or a failure is passed over silently.
void DeleteSavedFile(const std::string& path);

// Deletes every file directly in `folder` except `keep` (a full path); sub-folders and what
// they hold stay, failures are ignored.
void DeleteFilesInFolder(const std::string& folder, const std::string& keep);

} // namespace crawl
