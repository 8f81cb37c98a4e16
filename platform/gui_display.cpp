// Whether the GUI runtime has a display to start on: asked before it starts, since without
// one it ends the process with an abort.
#include "platform/gui.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <string_view>

namespace platform {

bool GuiDisplayAvailable(int argc, char** argv)
{
    std::string_view chosen;
    if (const char* env = std::getenv("QT_QPA_PLATFORM"))
        chosen = env;
    const char* displayName = nullptr; // DISPLAY
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "-platform" || option == "--platform")
            chosen = argv[i + 1];
        else if (option == "-display" || option == "--display")
            displayName = argv[i + 1];
    }
    if (!chosen.empty() && !chosen.starts_with("xcb"))
        return true;
    // A Wayland session is not asked about: without a usable X display the runtime may still
    // end up on X and abort (no Wayland platform installed, or none answering there).
    Display* display = XOpenDisplay(displayName);
    if (display == nullptr)
        return false;
    XCloseDisplay(display);
    return true;
}

} // namespace platform
