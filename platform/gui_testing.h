#pragma once
// Hooks for tests of code that uses the GUI layer: simulated user input and answers for
// message boxes and the browser, so that no human is needed. Not used by the program.
#include <functional>
#include <string>

namespace platform {

// Every message box is answered by the hook instead of being shown (empty: shown again).
using MessageBoxAnswer = std::function<int(const std::string& title, const std::string& text, unsigned flags)>;
void SetMessageBoxAutoAnswer(MessageBoxAnswer answer);

// Addresses go to the hook instead of the browser (empty: the browser again).
void SetBrowserOpener(std::function<void(const std::string& url)> opener);

// Post user input to the GUI thread's queue; it takes effect when the GUI thread next handles
// events, as real input would. Call on the GUI thread.
// Press and release at x, y inside the gadget (-1: its centre, or the mark of a check box).
void SimulateLeftClick(int gadget, int x = -1, int y = -1);
// Press without release: the gadget stays pressed until SimulateLeftClick or another press.
void SimulateLeftPress(int gadget);
void SimulateWindowClick(int window, int x, int y);    // on the window's surface
void SimulateCloseRequest(int window);
void SimulateUserResize(int window, int innerWidth, int innerHeight);
void SimulateComboChoice(int gadget, int index);       // as if the user picked the item

// Renders the window (offscreen too) into a PNG file.
bool GrabWindowToPng(int window, const std::string& path);

} // namespace platform
