/*
 * Lists the titles of the default X display's top-level windows. It opens the display, ignores X
 * errors for the whole walk and interns three atoms once. For each child of the root it looks for
 * the WM_STATE client window up to two levels down, and otherwise takes the child itself. A title
 * comes from _NET_WM_NAME, else WM_NAME, and is converted to UTF-8 according to the property's
 * type. Xlib memory is released by XFree deleters, and the display closes when its handle leaves
 * scope.
 */
#include "platform/desktop_windows.h"

#include "platform/utf8.h"

#include <memory>
#include <optional>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace platform {

namespace {

struct DisplayClose {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayHandle = std::unique_ptr<Display, DisplayClose>;

// XFree deleter; the null test lets empty Xlib results go into XData unchecked.
struct XFreeDeleter {
    void operator()(void* data) const
    {
        if (data != nullptr)
            XFree(data);
    }
};
template <typename T>
using XData = std::unique_ptr<T, XFreeDeleter>;

// Windows of other programs can vanish while they are read. Xlib's default handler ends the
// process on the error that follows, so errors are ignored while the enumeration runs.
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// Scope guard for the handler swap; it must outlive every request of the walk, so it is created
// right after the display opens.
class IgnoreXErrors {
public:
    explicit IgnoreXErrors(Display* display) : display_(display), previous_(XSetErrorHandler(IgnoreXError)) {}
    ~IgnoreXErrors()
    {
        XSync(display_, False); // errors still on their way arrive while they are ignored
        XSetErrorHandler(previous_);
    }
    IgnoreXErrors(const IgnoreXErrors&) = delete;
    IgnoreXErrors& operator=(const IgnoreXErrors&) = delete;

private:
    Display* display_;
    XErrorHandler previous_;
};

constexpr long TitleLongs = 1024; // 4 KiB of a title property

struct Atoms {
    Atom netWmName;
    Atom utf8String;
    Atom wmState;
};

std::vector<Window> Children(Display* display, Window window)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // A failed query, such as one for a window that has just vanished, gives no children.
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
        return {};
    XData<Window> owned(children);
    return children != nullptr ? std::vector<Window>(children, children + count) : std::vector<Window>();
}

bool HasProperty(Display* display, Window window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // A zero-length request only learns whether the property exists; type None means it does not.
    const int status = XGetWindowProperty(display, window, property, 0, 0, False, AnyPropertyType, &type, &format,
                                          &count, &after, &data);
    XData<unsigned char> owned(data);
    return status == Success && type != None;
}

// A window manager puts each program's window into a frame of its own; the program's window
// is the one that carries WM_STATE. Without a window manager the top-level window is it.
Window ClientWindow(Display* display, Window window, Atom wmState, int depth)
{
    if (HasProperty(display, window, wmState))
        return window;
    // The caller passes 2, so the search covers the window, its children and its grandchildren.
    if (depth == 0)
        return None;
    for (const Window child : Children(display, window))
        if (const Window client = ClientWindow(display, child, wmState, depth - 1); client != None)
            return client;
    return None;
}

// Latin-1 bytes equal their code points, so each byte is passed to AppendUtf8 as one.
std::string Latin1ToUtf8(const unsigned char* bytes, unsigned long count)
{
    std::string text;
    for (unsigned long i = 0; i < count; ++i)
        AppendUtf8(text, bytes[i]);
    return text;
}

std::optional<std::string> ReadTitleProperty(Display* display, Window window, Atom property, const Atoms& atoms)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, window, property, 0, TitleLongs, False, AnyPropertyType, &type,
                                          &format, &count, &after, &data);
    XData<unsigned char> owned(data);
    // Only 8-bit properties are taken; a title longer than TitleLongs 32-bit units is cut, and
    // RepairUtf8 makes a cut UTF8_STRING valid again.
    if (status != Success || type == None || format != 8 || data == nullptr)
        return std::nullopt;
    if (type == atoms.utf8String)
        return RepairUtf8(std::string_view(reinterpret_cast<const char*>(data), count));
    if (type == XA_STRING)
        return Latin1ToUtf8(data, count);
    // COMPOUND_TEXT and other encodings Xlib knows.
    XTextProperty text{data, type, format, count};
    char** list = nullptr;
    int items = 0;
    // A negative result is an Xlib error; a positive one counts unconverted characters, and the
    // list is still used.
    if (Xutf8TextPropertyToTextList(display, &text, &list, &items) < Success || list == nullptr)
        return std::nullopt;
    std::string joined;
    for (int i = 0; i < items; ++i)
        joined += list[i];
    XFreeStringList(list);
    return RepairUtf8(joined);
}

std::string WindowTitle(Display* display, Window window, const Atoms& atoms)
{
    if (std::optional<std::string> title = ReadTitleProperty(display, window, atoms.netWmName, atoms))
        return *title;
    // WM_NAME is read only when _NET_WM_NAME is missing or unusable; a window with neither gives
    // "".
    return ReadTitleProperty(display, window, XA_WM_NAME, atoms).value_or(std::string());
}

} // namespace

bool EnumDesktopWindowTitles(const std::function<bool(const std::string& title)>& proc)
{
    const DisplayHandle display(XOpenDisplay(nullptr));
    if (!display)
        return false;
    Display* d = display.get();
    const IgnoreXErrors ignoreErrors(d);
    const Atoms atoms{XInternAtom(d, "_NET_WM_NAME", False), XInternAtom(d, "UTF8_STRING", False),
                      XInternAtom(d, "WM_STATE", False)};
    for (const Window top : Children(d, DefaultRootWindow(d))) {
        Window client = ClientWindow(d, top, atoms.wmState, 2);
        if (client == None)
            client = top;
        // Returning here still restores the error handler and closes the display through the
        // guards.
        if (!proc(WindowTitle(d, client, atoms)))
            return true;
    }
    return false;
}

} // namespace platform
