#pragma once
// Window 3, the URL filter editor. Built on entry to its dialog and closed on the way out;
// never reused.
#include <cstdint>

namespace app {

// Builds window 3, owned by window 1, and its controls, and shows it. Result: its native
// handle, or 0 when it cannot be opened (nothing is built then).
std::uintptr_t OpenFiltersWindow(int x, int y, int innerWidth, int innerHeight, unsigned flags);
// Lets the user edit the filter list until Save and Exit (the list is saved), Cancel or a
// close request of the window itself; Default Filter puts the built-in list into the editor.
// Every other event, those of the main window included, is dropped. Whatever the way out,
// UrlFilterText holds the exclusion pattern again on return.
void ShowFiltersDialog();

} // namespace app
