/*
 * Keeps two registries: windows that take part in anchored layout, and controls with their anchor
 * flags. The controls are laid out again whenever a window's size changes. AnchorGadget must run
 * once the control and window have their starting layout, because it snapshots both sizes then;
 * ApplyAnchors later compares the current window size with that snapshot. OnWindowResized passes
 * ApplyAnchors the native handle of the event's window.
 */
#include "app/anchors.h"

#include "platform/gui.h"

#include <algorithm>

namespace app {

std::vector<AnchorWindowEntry> AnchorWindows;
std::vector<AnchorGadgetEntry> AnchorGadgets;

// Adds the window once. Registering it again overwrites the entry with an equal one, so the order
// and count of the list are unchanged.
void RegisterAnchorWindow(std::int64_t window)
{
    const AnchorWindowEntry entry{window};
    const auto it = std::find_if(AnchorWindows.begin(), AnchorWindows.end(),
                                 [&](const AnchorWindowEntry& e) { return e.Window == window; });
    if (it != AnchorWindows.end())
        *it = entry;
    else
        AnchorWindows.push_back(entry);
}

// Distances are measured from the right and bottom edges of the inner window. For example, a
// control at x 705 in an 800-wide window gets DistRight 95.
void AnchorGadget(std::int64_t window, std::int64_t gadget, std::int64_t flags)
{
    const int w = static_cast<int>(window);
    const int g = static_cast<int>(gadget);
    AnchorGadgetEntry entry;
    entry.Flags = flags;
    entry.Window = window;
    entry.Gadget = gadget;
    entry.WindowWidth = platform::WindowWidth(w);
    entry.WindowHeight = platform::WindowHeight(w);
    entry.DistRight = entry.WindowWidth - platform::GadgetX(g);
    entry.DistBottom = entry.WindowHeight - platform::GadgetY(g);
    entry.GadgetWidth = platform::GadgetWidth(g);
    entry.GadgetHeight = platform::GadgetHeight(g);
    // A control is looked up by its number alone, so registering it again under another window
    // moves the entry to that window.
    const auto it = std::find_if(AnchorGadgets.begin(), AnchorGadgets.end(),
                                 [&](const AnchorGadgetEntry& e) { return e.Gadget == gadget; });
    if (it != AnchorGadgets.end())
        *it = entry;
    else
        AnchorGadgets.push_back(entry);
}

void ApplyAnchors(std::uintptr_t handle)
{
    using platform::GadgetKeep;
    // Finds the first registered window that still exists and has this handle. A handle of 0, or
    // of an unregistered window, finds none, and then only the repaint below happens.
    const auto registered = std::find_if(AnchorWindows.begin(), AnchorWindows.end(), [&](const AnchorWindowEntry& e) {
        const int window = static_cast<int>(e.Window);
        return platform::IsWindow(window) && platform::WindowHandle(window) == handle;
    });
    if (registered != AnchorWindows.end()) {
        const int window = static_cast<int>(registered->Window);
        const std::int64_t width = platform::WindowWidth(window);
        const std::int64_t height = platform::WindowHeight(window);
        // Controls of other windows, and controls that no longer exist, are skipped. Right
        // anchoring sets x = width - DistRight: with DistRight 95, a window grown to 1000 puts the
        // control at 905.
        for (const AnchorGadgetEntry& e : AnchorGadgets) {
            const int gadget = static_cast<int>(e.Gadget);
            if (e.Window != registered->Window || !platform::IsGadget(gadget))
                continue;
            // One move per flag, each changing only its own value.
            if (e.Flags & AnchorRight)
                platform::ResizeGadget(gadget, static_cast<int>(width - e.DistRight), GadgetKeep, GadgetKeep,
                                       GadgetKeep);
            // Bottom anchoring works the same way on y: y = height - DistBottom.
            if (e.Flags & AnchorBottom)
                platform::ResizeGadget(gadget, GadgetKeep, static_cast<int>(height - e.DistBottom), GadgetKeep,
                                       GadgetKeep);
            // Stretching adds the window's growth since registration to the recorded size. A
            // control 785 wide in an 800-wide window becomes 985 wide when the window is 1000
            // wide, and shrinks the same way.
            if (e.Flags & AnchorStretchHorizontally)
                platform::ResizeGadget(gadget, GadgetKeep, GadgetKeep,
                                       static_cast<int>(width - e.WindowWidth + e.GadgetWidth), GadgetKeep);
            // The same rule applied to heights.
            if (e.Flags & AnchorStretchVertically)
                platform::ResizeGadget(gadget, GadgetKeep, GadgetKeep, GadgetKeep,
                                       static_cast<int>(height - e.WindowHeight + e.GadgetHeight));
        }
    }
    // Repaints whether or not anything moved, so a size event ends in a redraw whenever the handle
    // maps to a window.
    if (const int window = platform::WindowFromHandle(handle); window != 0)
        platform::RedrawWindow(window);
}

void OnWindowResized()
{
    // A current event without a window gives handle 0, which matches no registered window.
    const int window = platform::CurrentEvent().window;
    ApplyAnchors(window != 0 ? platform::WindowHandle(window) : 0);
}

} // namespace app
