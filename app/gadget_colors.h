#pragma once
// Controls whose text and back colours the program sets itself (check boxes, option
// buttons, the combo boxes), at most one entry per control. A back colour of 0 means no
// text background, over the button-face colour; near-black backgrounds are therefore
// registered as RGB(3,0,0) and RGB(3,3,3).
#include <cstdint>
#include <optional>
#include <vector>

namespace app {

struct GadgetColorEntry {
    std::int64_t Gadget = 0;
    std::int64_t TextColor = 0; // 0x00BBGGRR
    std::int64_t BackColor = 0; // 0x00BBGGRR; 0: transparent on the button face
};

extern std::vector<GadgetColorEntry> GadgetColors;

// Adds the control, replacing its earlier entry, and has the GUI layer draw it so.
void RegisterGadgetColors(std::int64_t gadget, std::int64_t textColor, std::int64_t backColor);
// The entry of the existing registered control with this native handle; none otherwise, and
// the toolkit's own colours apply.
// The program draws through its twin: the colours RegisterGadgetColors hands the GUI layer.
std::optional<GadgetColorEntry> LookUpGadgetColors(std::uintptr_t handle);
// Classic look for one control.
void DisableGadgetTheme(std::int64_t gadget);

} // namespace app
