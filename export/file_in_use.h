#pragma once
// Whether a spreadsheet file is shown as open: some window of the desktop carries its name in
// its title, as spreadsheet programs do for the file they show.
#include <string>

namespace spreadsheet {

// True when the title of some top-level window contains the text (exact, case-sensitive).
// An empty text is never found; without a desktop (no X display) nothing is open.
bool IsFileInUse(const std::string& text);

// One step of the window enumeration behind IsFileInUse: 0 (stop) when the title, cut to its
// first 260 characters, contains the text, else 1 (go on).
int FindWindowTitleProc(const std::string& windowTitle, const std::string& text);

} // namespace spreadsheet
