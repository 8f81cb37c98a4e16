// Message boxes with the buttons, icons and results of MessageBoxW.
#include "platform/gui_internal.h"
#include "platform/gui_testing.h"

#include <QApplication>
#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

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
