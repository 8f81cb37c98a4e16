// Windows by number.
#include "platform/gui_internal.h"
#include "platform/gui_widgets.h"

#include <QApplication>
#include <QScreen>
#include <QWindow>

namespace platform {
namespace gui_detail {

QWidget* WindowWidget(int window)
{
    auto found = State().windows.find(window);
    if (found == State().windows.end())
        return nullptr;
    return found->second.widget.data();
}

int WindowOfWidget(const QWidget* widget)
{
    for (const auto& [number, record] : State().windows)
        if (record.widget.data() == widget)
            return number;
    return 0;
}

namespace {

// A tool window with a title bar draws that bar itself (ToolCaptionHeight high), with an outline
// around the window, and asks for no frame of the window manager, as a start-up window (the
// update window is one): a frame would bring a close box, and with some window managers
// (openbox) minimise and maximise boxes too, whatever the window asks for; a start-up window is
// framed by none, and none lets the user close, minimise or maximise it, only move it.
bool HasOwnCaption(unsigned flags)
{
    return (flags & WindowTool) && !(flags & WindowBorderless);
}

Qt::WindowFlags QtFlags(unsigned flags, bool owned)
{
    if (HasOwnCaption(flags))
        return Qt::SplashScreen | Qt::FramelessWindowHint;
    Qt::WindowFlags qt = (flags & WindowTool) ? Qt::Tool : Qt::Window;
    if (flags & WindowBorderless)
        return qt | Qt::FramelessWindowHint;
    qt |= Qt::CustomizeWindowHint;
    if (flags & (WindowTitleBar | WindowTool))
        qt |= Qt::WindowTitleHint;
    if (flags & WindowSystemMenu)
        qt |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (flags & WindowMinimizeGadget)
        qt |= Qt::WindowMinimizeButtonHint;
    if (flags & WindowMaximizeGadget)
        qt |= Qt::WindowMaximizeButtonHint;
    if (owned && !(flags & WindowTool))
        qt |= Qt::Dialog;
    return qt;
}

WindowSurface* Surface(int window)
{
    return static_cast<WindowSurface*>(WindowWidget(window));
}

// The whole window's size around an inner size, and the inner size of the window as it is.
QSize OuterSize(const WindowSurface& surface, int innerWidth, int innerHeight)
{
    return QRect(0, 0, innerWidth, innerHeight).marginsAdded(surface.Edges()).size();
}

QSize InnerSize(const WindowSurface& surface)
{
    return surface.rect().marginsRemoved(surface.Edges()).size();
}

} // namespace
} // namespace gui_detail

using namespace gui_detail;

std::uintptr_t OpenWindow(int window, int x, int y, int innerWidth, int innerHeight, const std::string& title,
                          unsigned flags, int ownerWindow)
{
    return OnGui([&]() -> std::uintptr_t {
        if (!HasApp() || window <= 0 || innerWidth < 0 || innerHeight < 0 || window == Hooks().refusedWindow)
            return 0;
        if (IsWindow(window))
            CloseWindow(window);
        QWidget* owner = ownerWindow != 0 ? WindowWidget(ownerWindow) : nullptr;
        auto* surface = new WindowSurface(window, owner, QtFlags(flags, owner != nullptr));
        surface->setAttribute(Qt::WA_DeleteOnClose, false);
        surface->setWindowTitle(ToQString(title));
        if (HasOwnCaption(flags))
            surface->SetOwnCaption(ToolCaptionHeight);
        const QSize outer = OuterSize(*surface, innerWidth, innerHeight);
        surface->resize(outer);
        if (!(flags & WindowSizeGadget))
            surface->setFixedSize(outer);
        if (flags & WindowScreenCentered) {
            const QRect screen = QApplication::primaryScreen()->availableGeometry();
            surface->move(screen.center() - QPoint(outer.width() / 2, outer.height() / 2));
        } else {
            surface->move(x, y);
        }
        Runtime& rt = State();
        rt.windows[window].widget = surface;
        rt.lists.clear();
        rt.lists.push_back(GadgetList{window, 0, -1, surface->Client()});
        rt.lastCreatedGadget = 0;
        if (!(flags & WindowInvisible))
            surface->show();
        return reinterpret_cast<std::uintptr_t>(surface);
    });
}

void CloseWindow(int window)
{
    OnGui([&] {
        Runtime& rt = State();
        auto found = rt.windows.find(window);
        if (found == rt.windows.end())
            return;
        QPointer<QWidget> widget = found->second.widget;
        rt.windows.erase(found);
        for (auto it = rt.gadgets.begin(); it != rt.gadgets.end();) {
            if (it->second.window == window)
                it = rt.gadgets.erase(it);
            else
                ++it;
        }
        std::erase_if(rt.lists, [&](const GadgetList& list) { return list.window == window; });
        std::erase_if(rt.queue, [&](const GuiEvent& event) { return event.window == window; });
        if (widget) {
            static_cast<WindowSurface*>(widget.data())->AllowClose();
            widget->hide();
            delete widget.data();
        }
    });
}

bool IsWindow(int window)
{
    return OnGui([&] { return WindowWidget(window) != nullptr; });
}

std::uintptr_t WindowHandle(int window)
{
    return OnGui([&] { return reinterpret_cast<std::uintptr_t>(WindowWidget(window)); });
}

int WindowFromHandle(std::uintptr_t handle)
{
    return OnGui([&] { return handle == 0 ? 0 : WindowOfWidget(reinterpret_cast<const QWidget*>(handle)); });
}

void SetWindowTitle(int window, const std::string& title)
{
    OnGui([&] {
        if (QWidget* widget = WindowWidget(window)) {
            widget->setWindowTitle(ToQString(title));
            widget->update(); // a title bar of its own shows it
        }
    });
}

void HideWindow(int window, bool hide)
{
    OnGui([&] {
        QWidget* widget = WindowWidget(window);
        if (widget == nullptr)
            return;
        if (hide) {
            widget->hide();
        } else {
            widget->setWindowState(widget->windowState() & ~Qt::WindowMinimized);
            widget->show();
        }
    });
}

void DisableWindow(int window, bool disable)
{
    OnGui([&] {
        if (QWidget* widget = WindowWidget(window))
            widget->setEnabled(!disable);
    });
}

void SetWindowStayOnTop(int window, bool onTop)
{
    OnGui([&] {
        QWidget* widget = WindowWidget(window);
        if (widget == nullptr)
            return;
        Qt::WindowFlags flags = widget->windowFlags();
        flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
        if (QWindow* native = widget->windowHandle()) {
            // Told to the window system directly: changing the widget's flags would replace its
            // native window by a new, hidden one, and what was sent to the old one would be lost.
            widget->overrideWindowFlags(flags);
            native->setFlags(flags);
        } else {
            widget->setWindowFlags(flags); // no native window yet: nothing to replace
        }
        if (onTop)
            widget->raise();
    });
}

void ResizeWindow(int window, int x, int y, int innerWidth, int innerHeight)
{
    OnGui([&] {
        WindowSurface* surface = Surface(window);
        if (surface == nullptr)
            return;
        const QPoint at = surface->pos();
        surface->move(x == GadgetKeep ? at.x() : x, y == GadgetKeep ? at.y() : y);
        const QSize inner = InnerSize(*surface);
        const QSize outer = OuterSize(*surface, innerWidth == GadgetKeep ? inner.width() : innerWidth,
                                      innerHeight == GadgetKeep ? inner.height() : innerHeight);
        if (surface->minimumSize() == surface->maximumSize())
            surface->setFixedSize(outer); // not resizable by the user, but by the program
        else
            surface->resize(outer);
    });
}

int WindowWidth(int window)
{
    return OnGui([&] {
        WindowSurface* surface = Surface(window);
        return surface ? InnerSize(*surface).width() : 0;
    });
}

int WindowHeight(int window)
{
    return OnGui([&] {
        WindowSurface* surface = Surface(window);
        return surface ? InnerSize(*surface).height() : 0;
    });
}

void SetWindowMinSize(int window, int minInnerWidth, int minInnerHeight)
{
    OnGui([&] {
        if (WindowSurface* surface = Surface(window))
            surface->setMinimumSize(OuterSize(*surface, minInnerWidth, minInnerHeight));
    });
}

void SetWindowColor(int window, Colorref back)
{
    OnGui([&] {
        if (WindowSurface* surface = Surface(window))
            surface->SetBack(ToQColor(back));
    });
}

void RedrawWindow(int window)
{
    OnGui([&] {
        if (QWidget* widget = WindowWidget(window))
            widget->update();
    });
}

} // namespace platform
