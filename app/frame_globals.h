#pragma once
// The window layer's own globals: the main loop's last event, the donate link's work copy
// and the desktop scale factors. The program-wide ones are in core/program_state.h.
#include <cstdint>
#include <string>

namespace app {

extern std::int64_t LastEvent;
extern std::int64_t LastEventGadget;
extern std::int64_t LastEventWindow;

extern std::string DonateLinkText; // empty except while the donate button is handled
extern double ScaleX;
extern double ScaleY;

} // namespace app
