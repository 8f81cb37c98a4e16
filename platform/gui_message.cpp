// Message boxes with the buttons, icons and results of MessageBoxW.
#include "platform/gui_internal.h"

#include <QApplication>
#include <QMessageBox>
#include <QWindow>

namespace platform {
namespace {

QMessageBox::Icon IconOf(unsigned flags)
{
    switch (flags & 0xF0u) {
    case MessageIconError:
        return QMessageBox::Critical;
    case MessageIconQuestion:
        return QMessageBox::Question;
    case MessageIconWarning:
        return QMessageBox::Warning;
    case MessageIconInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Callers write line breaks as CR LF; the box shows them as plain line ends.
QString BoxText(const std::string& text)
{
    QString shown = gui_detail::ToQString(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

// The program's window a box belongs in front of: a window kept above the others (the update
// window) first, else the active window, else the last shown. Null when none is shown.
QWidget* FrontWindow(bool& keptAbove)
{
    keptAbove = false;
    QWidget* shown = nullptr;
    for (const auto& [number, record] : gui_detail::State().windows) {
        QWidget* window = record.widget.data();
        if (window == nullptr || !window->isVisible())
            continue;
        if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
            keptAbove = true;
            return window;
        }
        shown = window;
    }
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return shown;
}

// In front of the program's windows, and clickable: the box has no owner widget (a disabled
// owner, as the main window is during the update check, would disable the box with it), is
// told to the window system as belonging to the front window, and joins the band of windows
// kept above when that window is in it (otherwise it would open underneath).
void PutInFront(QMessageBox& box)
{
    bool keptAbove = false;
    QWidget* front = FrontWindow(keptAbove);
    if (front == nullptr)
        return;
    box.setWindowFlag(Qt::WindowStaysOnTopHint, keptAbove);
    box.winId(); // the native window, so that its owner can be set before it is shown
    if (box.windowHandle() != nullptr && front->windowHandle() != nullptr)
        box.windowHandle()->setTransientParent(front->windowHandle());
}

int ShowBox(const std::string& title, const std::string& text, unsigned flags)
{
    const gui_detail::TestHooks& hooks = gui_detail::Hooks();
    if (hooks.answerBox)
        return hooks.answerBox(title, text, flags);
    const bool yesNo = (flags & 0xFu) == MessageYesNo;
    if (!gui_detail::HasApp())
        return yesNo ? MessageResultNo : MessageResultOk;
    QMessageBox box(IconOf(flags), gui_detail::ToQString(title), BoxText(text),
                    yesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText); // a file name or address in the text is shown as written
    if (yesNo) {
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    }
    PutInFront(box);
    if (hooks.showingBox)
        hooks.showingBox(box);
    const int pressed = box.exec();
    if (!yesNo)
        return MessageResultOk;
    return pressed == QMessageBox::Yes ? MessageResultYes : MessageResultNo;
}

} // namespace

int MessageRequester(const std::string& title, const std::string& text, unsigned flags)
{
    return gui_detail::OnGui([&] { return ShowBox(title, text, flags); });
}

} // namespace platform
