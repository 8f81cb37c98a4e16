// Message boxes with the buttons, icons and results of MessageBoxW.
#include "platform/gui_internal.h"
#include "platform/gui_testing.h"

#include <QApplication>
#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

namespace platform {
namespace {

MessageBoxAnswer& AutoAnswer()
{
    static MessageBoxAnswer answer;
    return answer;
}

std::function<std::string(const MessageBoxLook&)>& Presser()
{
    static std::function<std::string(const MessageBoxLook&)> presser;
    return presser;
}

std::string IconName(QMessageBox::Icon icon)
{
    switch (icon) {
    case QMessageBox::Critical:
        return "error";
    case QMessageBox::Question:
        return "question";
    case QMessageBox::Warning:
        return "warning";
    case QMessageBox::Information:
        return "information";
    default:
        return "";
    }
}

// Shows the box to the test hook once it is up, and presses the button the hook names.
void PressWhenShown(QMessageBox& box)
{
    QTimer::singleShot(0, &box, [&box] {
        MessageBoxLook look{gui_detail::FromQString(box.windowTitle()),
                            gui_detail::FromQString(gui_detail::DisplayedText(box.text(), box.textFormat())),
                            IconName(box.icon()), {}};
        for (QAbstractButton* button : box.buttons())
            look.buttons.push_back(gui_detail::FromQString(button->text().remove(QLatin1Char('&'))));
        const QString wanted = gui_detail::ToQString(Presser()(look));
        for (QAbstractButton* button : box.buttons())
            if (button->text().remove(QLatin1Char('&')) == wanted)
                button->click();
    });
}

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
    if (AutoAnswer())
        return AutoAnswer()(title, text, flags);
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
    if (Presser())
        PressWhenShown(box);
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

void SetMessageBoxPresser(std::function<std::string(const MessageBoxLook&)> presser)
{
    gui_detail::OnGui([&] { Presser() = std::move(presser); });
}

void SetMessageBoxAutoAnswer(MessageBoxAnswer answer)
{
    gui_detail::OnGui([&] { AutoAnswer() = std::move(answer); });
}

} // namespace platform
