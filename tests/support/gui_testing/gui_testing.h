#pragma once
// For tests of code that uses the GUI layer (platform/gui.h): simulated user input, answers
// for message boxes and the browser, so that no human is needed, and readings of what the
// windows show. A library of the tests only; the program does not link it.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Every message box is answered by the hook instead of being shown (empty: shown again).
using MessageBoxAnswer = std::function<int(const std::string& title, const std::string& text, unsigned flags)>;
void SetMessageBoxAutoAnswer(MessageBoxAnswer answer);

// The real box is built and shown, then the hook sees what it shows and names the button to
// press ("OK", "Yes" or "No"). For testing the boxes themselves (empty: no hook).
struct MessageBoxLook {
    std::string title;
    std::string text;                 // as shown (rich text as it reads): line breaks as LF
    std::string icon;                 // "error", "question", "warning", "information" or ""
    std::vector<std::string> buttons; // as the box lists them
};
void SetMessageBoxPresser(std::function<std::string(const MessageBoxLook&)> presser);

// Addresses go to the hook instead of the browser (empty: the browser again).
void SetBrowserOpener(std::function<void(const std::string& url)> opener);

// OpenWindow fails for window `window` (result 0, nothing created), as when the system refuses
// a new window, until this is called again with 0.
void RefuseOpenWindow(int window);

// Post user input to the GUI thread's queue; it takes effect when the GUI thread next handles
// events, as real input would. Call on the GUI thread.
// Press and release at x, y inside the gadget (-1: its centre, or the mark of a check box).
void SimulateLeftClick(int gadget, int x = -1, int y = -1);
// Press without release: the gadget stays pressed until SimulateLeftClick or another press.
void SimulateLeftPress(int gadget);
void SimulateWindowClick(int window, int x, int y); // on the window's surface
// Press at x, y on the window's surface, move the pointer by dx, dy in a few steps and release
// it there, as a user drags; each step goes to what was pressed, as the pointer then stands.
void SimulateWindowDrag(int window, int x, int y, int dx, int dy);
void SimulateCloseRequest(int window);
void SimulateUserResize(int window, int innerWidth, int innerHeight);
void SimulateComboChoice(int gadget, int index); // as if the user picked the item

// Where the window stands on the screen: the top-left corner of all of it, a title bar or
// outline of its own included ({0, 0} when it is not open).
std::pair<int, int> WindowPosition(int window);

// The gadget's tooltip as it shows when the pointer rests on the gadget, read from the tip
// on screen ("" when none shows).
std::string ShownToolTipText(int gadget);

// What the windows show, as the program set it.
std::string GetWindowTitle(int window);
bool IsGadgetDisabled(int gadget); // its own setting, whatever its parents say
bool IsGadgetHidden(int gadget);   // its own setting, whatever its parents say
// Items of combo boxes (and tabs of panels).
int CountGadgetItems(int gadget);
std::string GetGadgetItemText(int gadget, int item);
// Whether image `image` (platform/image.h) has been decoded and kept.
bool IsImage(int image);

// Renders the window (offscreen too) into a PNG file.
bool GrabWindowToPng(int window, const std::string& path);
// Opens the combo box's drop-down list as a click on the box does, renders the open list into
// a PNG file and closes it again.
bool GrabComboListToPng(int gadget, const std::string& path);
// Chooses item `item` of a combo box with the mouse alone, as a user would: opens its drop-down
// list, clicks the arrow at the end of the list's scroll bar towards the item until the item's
// row is wholly in view, then clicks the row (the gadget's event follows, as after a real choice).
// False, with the list closed and nothing chosen, when the row cannot be brought into view so.
// Call on the GUI thread.
bool SimulateComboListPick(int gadget, int item);

} // namespace platform
