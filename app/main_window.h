#pragma once
// Window 1: its controls, and what it shows once built.
#include <cstdint>

namespace app {

// Builds window 1 and its controls, anchors, hidden controls and classic-look controls.
// Result: the window's native handle, or 0 when it could not be opened (nothing is built).
std::uintptr_t OpenMainWindow(int x, int y, int innerWidth, int innerHeight, unsigned flags);
// Shows window 1 with its title, minimum size, combo items, and the settings read in full.
void InitMainWindow();
// Shows the settings variables in their controls.
void ApplySettingsToGadgets();
// Shows window 1 in front of every other window.
void BringMainWindowToFront();

} // namespace app
