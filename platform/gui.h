#pragma once
// The GUI layer: windows (1-4) and gadgets (controls, 1-68, unique across all windows)
// addressed by number, events, waits and message boxes. Qt stays behind this header.
//
// Threads: the thread that calls InitGuiRuntime is the GUI thread; only it handles window
// events. The other functions below may also be called from another thread: the call is then
// carried out by the GUI thread during its event handling (inside WaitWindowEvent,
// WindowEvent, the waits of gui_waits.h, or a message box it shows) while the caller
// blocks until it is done. RunOnGuiThread does the same for a group of calls. On any other
// thread the event functions (WaitWindowEvent, WindowEvent, DrainWindowEvents) handle
// nothing and give kind None at once; CurrentEvent gives None there.
//
// A state, text, value or selection set by the program never raises an event.
#include <cstdint>
#include <functional>
#include <future>
#include <string>

namespace platform {

// ---------------------------------------------------------------------------- runtime

// Whether the GUI runtime can start: false when it would need an X display (the default
// platform, or "xcb" chosen by QT_QPA_PLATFORM or -platform) and none can be opened (the
// runtime would abort), whatever WAYLAND_DISPLAY says. Another platform chosen explicitly is
// left to the runtime.
bool GuiDisplayAvailable(int argc, char** argv);
// Creates the application object (once per process). argc must outlive the runtime.
void InitGuiRuntime(int& argc, char** argv);
// Closes every window and destroys the application object.
void ReleaseGuiRuntime();
bool IsGuiThread();

// Scale factors reported to a program that does not declare itself DPI-aware: sizes are
// 96-DPI pixels, so both are 1.0.
double GuiScaleX();
double GuiScaleY();

// Runs fn on the GUI thread (directly when already there) and returns when it is done.
void RunOnGuiThread(const std::function<void()>& fn);
// The same without waiting: the future is ready once fn has run (or was dropped unrun when the
// runtime went away). Calls posted and run keep their order.
std::future<void> PostToGuiThread(std::function<void()> fn);

// ---------------------------------------------------------------------------- colours, fonts

using Colorref = std::int64_t; // 0x00BBGGRR
constexpr Colorref Rgb(int r, int g, int b)
{
    return Colorref(r & 0xFF) | (Colorref(g & 0xFF) << 8) | (Colorref(b & 0xFF) << 16);
}

enum FontStyle : unsigned {
    FontRegular = 0,
    FontBold = 1, // weight 700
    FontItalic = 2,
    FontUnderline = 4,
};

// ---------------------------------------------------------------------------- windows

enum WindowFlags : unsigned {
    WindowTitleBar = 1u << 0,
    WindowSystemMenu = 1u << 1, // close box
    WindowSizeGadget = 1u << 2, // resizable by the user
    WindowMinimizeGadget = 1u << 3,
    WindowMaximizeGadget = 1u << 4,
    WindowBorderless = 1u << 5, // pop-up: no caption, no border
    WindowTool = 1u << 6,       // small title bar (drawn by the window, ToolCaptionHeight
                                // above the inner area, with a ToolOutlineWidth outline
                                // around both), no taskbar entry, no boxes; dragging the
                                // bar moves the window
    WindowInvisible = 1u << 7,
    WindowScreenCentered = 1u << 8, // x and y are then ignored
    WindowNormal = WindowTitleBar | WindowSystemMenu | WindowSizeGadget | WindowMinimizeGadget | WindowMaximizeGadget,
};

// The height of a tool window's own title bar, and the width of the outline it draws around
// that bar and its inner area (neither part of its inner size).
constexpr int ToolCaptionHeight = 18;
constexpr int ToolOutlineWidth = 1;

// Opens window `window` with the given inner (client) size. `ownerWindow` (0: none) keeps the
// new window above its owner. Result: an opaque non-zero handle, or 0 when it cannot be opened
// (nothing is created then). An open window of the same number is closed first. The new
// window's client area becomes the current gadget list.
std::uintptr_t OpenWindow(int window, int x, int y, int innerWidth, int innerHeight, const std::string& title,
                          unsigned flags, int ownerWindow = 0);
void CloseWindow(int window); // its gadgets are freed with it
bool IsWindow(int window);
std::uintptr_t WindowHandle(int window);     // 0 when not open
int WindowFromHandle(std::uintptr_t handle); // 0 when no open window has it

void SetWindowTitle(int window, const std::string& title);
void HideWindow(int window, bool hide); // showing also restores a minimised window
void DisableWindow(int window, bool disable);
void SetWindowStayOnTop(int window, bool onTop);
// Inner size and position; -65535 (GadgetKeep) leaves a value unchanged.
void ResizeWindow(int window, int x, int y, int innerWidth, int innerHeight);
int WindowWidth(int window);  // inner
int WindowHeight(int window); // inner
// Minimum inner size (no maximum).
void SetWindowMinSize(int window, int minInnerWidth, int minInnerHeight);
void SetWindowColor(int window, Colorref back);
// Repaints the whole inner area, background included.
void RedrawWindow(int window);

// ---------------------------------------------------------------------------- gadgets

// Passed to ResizeGadget / ResizeWindow: leave that value as it is.
constexpr int GadgetKeep = -65535;

// Gadgets are created in the current gadget list: the last opened window, or the container
// or panel tab made current below. ContainerGadget and PanelGadget make themselves current;
// AddGadgetItem on the current panel adds a tab and makes that tab current; CloseGadgetList
// returns to the list that was current before the container or panel. Positions are relative
// to that parent. Every creator returns false when the gadget could not be made.

enum ContainerFlags : unsigned { ContainerBorderless = 0, ContainerThinBorder = 1, ContainerSunken = 2 };
bool ContainerGadget(int gadget, int x, int y, int w, int h, unsigned flags);

enum FrameFlags : unsigned { FrameGroupBox = 0, FrameSunken = 1 }; // FrameSunken: edge, no caption
bool FrameGadget(int gadget, int x, int y, int w, int h, const std::string& text, unsigned flags);

enum TextFlags : unsigned { TextLeft = 0, TextRight = 1, TextCenter = 2 };
bool TextGadget(int gadget, int x, int y, int w, int h, const std::string& text, unsigned flags);

// One-line text field.
bool StringGadget(int gadget, int x, int y, int w, int h, const std::string& text);

// Multi-line text: CR, LF and CR LF all break lines when set; GetGadgetText gives CR LF.
enum EditorFlags : unsigned { EditorEditable = 0, EditorReadOnly = 1 };
bool EditorGadget(int gadget, int x, int y, int w, int h, unsigned flags);

enum ButtonFlags : unsigned { ButtonSingleLine = 0, ButtonMultiLine = 1 }; // caption may wrap
bool ButtonGadget(int gadget, int x, int y, int w, int h, const std::string& text, unsigned flags);

// Shows image `image` (image.h) centred, one pixel down and right while pressed, greyed
// while disabled.
bool ButtonImageGadget(int gadget, int x, int y, int w, int h, int image);

// A picture; it takes the image's size when the image exists.
bool ImageGadget(int gadget, int x, int y, int w, int h, int image);

bool CheckBoxGadget(int gadget, int x, int y, int w, int h, const std::string& text);

// Option buttons created one after the other in the same list form one group (one checked
// at most); any other gadget created in between ends the group.
bool OptionGadget(int gadget, int x, int y, int w, int h, const std::string& text);

// Drop-down list (no typing).
bool ComboBoxGadget(int gadget, int x, int y, int w, int h);

// Numeric spin field.
bool SpinGadget(int gadget, int x, int y, int w, int h, int minimum, int maximum);

// Tab panel; add pages with AddGadgetItem(gadget, -1, title).
bool PanelGadget(int gadget, int x, int y, int w, int h);

bool ProgressBarGadget(int gadget, int x, int y, int w, int h, int minimum, int maximum);

// Makes a container, or tab `tab` of a panel, the current gadget list.
void OpenGadgetList(int gadget, int tab = -1);
void CloseGadgetList();

void FreeGadget(int gadget);
bool IsGadget(int gadget);
std::uintptr_t GadgetHandle(int gadget); // 0 when it does not exist
int GadgetWindow(int gadget);            // 0 when it does not exist

// Text: caption, field or editor text, the selected item's text of a combo box, the number
// shown by a spin field.
void SetGadgetText(int gadget, const std::string& text);
std::string GetGadgetText(int gadget);
// Puts a line on top of a multi-line editor, above its text so far, without rebuilding that
// text (a log that shows its newest line first stays fast however long it grows).
void InsertEditorLineAtTop(int gadget, const std::string& line);
// The same without waiting for the GUI thread (see PostToGuiThread).
std::future<void> PostEditorLineAtTop(int gadget, std::string line);
// State: check box and option 1/0; combo box selected index (-1: none); spin field value;
// panel current tab; progress bar value. A spin field or progress bar shows a value outside
// its range as the nearest end of the range.
void SetGadgetState(int gadget, std::int64_t state);
std::int64_t GetGadgetState(int gadget);

// Items of combo boxes (and tabs of panels). position -1 appends.
void AddGadgetItem(int gadget, int position, const std::string& text);
void ClearGadgetItems(int gadget);

void DisableGadget(int gadget, bool disable);
void HideGadget(int gadget, bool hide);

// Position inside its parent and size; GadgetKeep leaves a value unchanged. A negative width
// or height is shown as 0.
void ResizeGadget(int gadget, int x, int y, int w, int h);
int GadgetX(int gadget);
int GadgetY(int gadget);
int GadgetWidth(int gadget);  // as last set, even when negative
int GadgetHeight(int gadget); // as last set, even when negative

// Font by face name, size in points and FontStyle bits.
void SetGadgetFont(int gadget, const std::string& face, int points, unsigned style);

enum class ColorKind { Front, Back };
// The control's own text or back colour.
void SetGadgetColor(int gadget, ColorKind kind, Colorref color);
// Registered control colours: text colour, and an opaque back colour; back 0 means no text
// background, painted over the system's button-face colour.
void SetGadgetRegisteredColors(int gadget, Colorref text, Colorref back);
// Draws the gadget in the classic look (Qt's "Windows" style).
void SetGadgetClassicStyle(int gadget);

void GadgetToolTip(int gadget, const std::string& text);
void SetActiveGadget(int gadget); // keyboard focus

// ---------------------------------------------------------------------------- events

enum class EventKind {
    None,        // no event (a time-out, or nothing pending)
    Gadget,      // a gadget was used: click, choice, edit
    CloseWindow, // close request; the window stays open
    LeftClick,   // left click on a window's surface, outside its gadgets
    SizeWindow,  // inner size changed
};

struct GuiEvent {
    EventKind kind = EventKind::None;
    int gadget = 0; // for Gadget events
    int window = 0;
};

// A bound handler runs, inside whichever wait is running, instead of the event being
// delivered. The event is the current event while it runs. An empty function unbinds.
void BindGadgetEvent(int gadget, std::function<void()> handler);
void UnbindGadgetEvent(int gadget);
// For the size events of every window.
void BindWindowResized(std::function<void()> handler);

// Blocks until the next event.
GuiEvent WaitWindowEvent();
// Waits at most timeoutMs; kind None on time-out.
GuiEvent WaitWindowEvent(int timeoutMs);
// Handles what the system has pending and returns the next event without blocking.
GuiEvent WindowEvent();
// Takes every pending event and drops it.
void DrainWindowEvents();
// The last event returned to (or handled for) the calling thread; kind None on a thread that
// has had none.
GuiEvent CurrentEvent();

// ---------------------------------------------------------------------------- message boxes

// Flags and results as MessageBoxW has them.
enum MessageFlags : unsigned {
    MessageOk = 0x0,
    MessageYesNo = 0x4,
    MessageIconError = 0x10,
    MessageIconQuestion = 0x20,
    MessageIconWarning = 0x30,
    MessageIconInformation = 0x40,
};
constexpr int MessageResultOk = 1;
constexpr int MessageResultYes = 6;
constexpr int MessageResultNo = 7;

// Modal box; from another thread the GUI thread shows it while the caller waits.
int MessageRequester(const std::string& title, const std::string& text, unsigned flags);

} // namespace platform
