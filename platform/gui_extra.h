#pragma once
// Two finishing touches for the main window's near-black theme, on top of gui.h.
#include "platform/gui.h"

namespace platform {

// After SetGadgetRegisteredColors on a check box or option button: the whole control takes
// the back colour (the toolkit paints a button's surface in its button colour) while the
// indicator keeps its usual white box and dark mark, as the system draws it.
void KeepIndicatorLook(int gadget, Colorref back);

// The pages of a tab panel painted in the system's button-face colour, whatever style the
// panel is drawn in, instead of letting the window's own background show through.
void FillPanelPages(int gadget);

} // namespace platform
