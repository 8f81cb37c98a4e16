#pragma once
// Window 4, in which the online update shows the installed and the published version stamps
// and the progress of an update. What the update does with it is the update's business.
#include <cstdint>

namespace app {

// Opens window 4 owned by window 1, titled from `Window_Update`, with every control, and
// shows it. The window's handle; 0 when it cannot be opened (nothing is created then).
std::uintptr_t OpenUpdateWindow(int x, int y, int innerWidth, int innerHeight, unsigned flags);

} // namespace app
