#pragma once
// The titles of the desktop's top-level windows, whoever owns them: on Linux the client windows
// of the X display that DISPLAY names.
#include <functional>
#include <string>

namespace platform {

// Calls proc with the title of every top-level client window (shown or hidden) until proc
// returns false. A title is _NET_WM_NAME, else WM_NAME, as valid UTF-8; only its first 4 KiB
// are read (other programs' titles can be of any size), and a window without either gives "".
// True when proc stopped the enumeration; false when it saw every window, and when there is
// no X display.
bool EnumDesktopWindowTitles(const std::function<bool(const std::string& title)>& proc);

} // namespace platform
