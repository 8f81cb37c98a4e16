#pragma once
// The main event loop of window 1 and its dispatch by gadget number.
#include "platform/gui.h"

namespace app {

// Stores the event in LastEvent, LastEventGadget and LastEventWindow and acts on it: a close
// request of window 1 sets QuitRequested, a gadget event goes to DispatchGadgetEvent.
void HandleMainEvent(const platform::GuiEvent& event);
// The action of a gadget event, chosen by the gadget number alone.
void DispatchGadgetEvent(int gadget);
// Blocks for events until the turn in which QuitRequested became 1.
void RunMainLoop();

} // namespace app
