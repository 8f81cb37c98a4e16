/*
 * Defines the window layer's globals, with both scale factors starting at 1.0.
 */
#include "app/frame_globals.h"

namespace app {

std::int64_t LastEvent = 0;
std::int64_t LastEventGadget = 0;
std::int64_t LastEventWindow = 0;

std::string DonateLinkText;
double ScaleX = 1.0;
double ScaleY = 1.0;

} // namespace app
