#pragma once
// Window 2, About: the program's picture and version and a button to the maker's web site.
// Built on entry to its dialog and closed on the way out; never reused.
#include <cstdint>

namespace app {

// Builds window 2, owned by window 1, and its controls, invisible. Result: its native handle,
// or 0 when it cannot be opened (nothing is built then).
std::uintptr_t OpenAboutWindow(int x, int y, int innerWidth, int innerHeight, unsigned flags);
// Shows the About window and keeps the GUI thread in a loop of its own until a click on its
// panel, picture or version text, a left click on the bare surface of any window, or a close
// request of any window. Every other event, those of the main window included, is dropped.
void ShowAboutDialog();
// Hands the root address of the maker's web site to the default browser.
void OpenWebsite();

} // namespace app
