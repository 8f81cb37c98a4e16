#pragma once
// Anchored layout: registered controls keep their distance to the right or bottom edge of
// their window, or stretch with it, computed on every size change from what was recorded at
// registration (never from the previous layout).
#include <cstdint>
#include <vector>

namespace app {

enum AnchorFlag : std::int64_t {
    AnchorStretchVertically = 1,
    AnchorStretchHorizontally = 2,
    AnchorBottom = 4,
    AnchorRight = 8,
};

struct AnchorWindowEntry {
    std::int64_t Window = 0;
};

struct AnchorGadgetEntry {
    std::int64_t Flags = 0;
    std::int64_t Window = 0;
    std::int64_t Gadget = 0;
    std::int64_t DistRight = 0;
    std::int64_t DistBottom = 0;
    std::int64_t GadgetWidth = 0;
    std::int64_t GadgetHeight = 0;
    std::int64_t WindowWidth = 0;
    std::int64_t WindowHeight = 0;
};

extern std::vector<AnchorWindowEntry> AnchorWindows;
extern std::vector<AnchorGadgetEntry> AnchorGadgets;

void RegisterAnchorWindow(std::int64_t window);
// Records the control's current place and size against the window's current inner size; a
// control registered before is registered anew in the same place of the list.
void AnchorGadget(std::int64_t window, std::int64_t gadget, std::int64_t flags);
// Lays out the registered controls of the registered window with this native handle, then
// repaints the window with this handle.
void ApplyAnchors(std::uintptr_t handle);
// Bound to the size events of every window.
void OnWindowResized();

} // namespace app
