/*
 * Holds the table of controls whose colours the program sets, and mirrors each registration into
 * the GUI layer. Lookups by native handle read the table back.
 */
#include "app/gadget_colors.h"

#include "platform/gui.h"

#include <algorithm>

namespace app {

std::vector<GadgetColorEntry> GadgetColors;

void RegisterGadgetColors(std::int64_t gadget, std::int64_t textColor, std::int64_t backColor)
{
    const GadgetColorEntry entry{gadget, textColor, backColor};
    const auto it = std::find_if(GadgetColors.begin(), GadgetColors.end(),
                                 [&](const GadgetColorEntry& e) { return e.Gadget == gadget; });
    if (it != GadgetColors.end())
        *it = entry;
    else
        GadgetColors.push_back(entry);
    // Called on every registration, a replacement included, so the GUI layer and the table agree.
    platform::SetGadgetRegisteredColors(static_cast<int>(gadget), textColor, backColor);
}

std::optional<GadgetColorEntry> LookUpGadgetColors(std::uintptr_t handle)
{
    std::optional<GadgetColorEntry> found;
    for (const GadgetColorEntry& e : GadgetColors) {
        const int gadget = static_cast<int>(e.Gadget);
        // Handle 0 never matches, and entries of controls that no longer exist are skipped. When
        // several entries match, the last one in the table wins.
        if (handle != 0 && platform::IsGadget(gadget) && platform::GadgetHandle(gadget) == handle)
            found = e;
    }
    return found;
}

void DisableGadgetTheme(std::int64_t gadget)
{
    platform::SetGadgetClassicStyle(static_cast<int>(gadget));
}

} // namespace app
