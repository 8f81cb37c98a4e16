// The user, the browser and the system's refusals as tests play them: real Qt input events
// posted to the GUI thread's queue, and the GUI layer's test hooks.
#include "tests/support/gui_testing/gui_testing.h"

#include "platform/gui_internal.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimer>

namespace platform {
namespace {

// Qt takes ownership of posted events and deletes them after delivery. The press names the left
// button both as its cause and as held.
void PostPress(QWidget* target, QPoint at)
{
    QApplication::postEvent(target,
                            new QMouseEvent(QEvent::MouseButtonPress, QPointF(at), QPointF(target->mapToGlobal(at)),
                                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
}

void PostClick(QWidget* target, QPoint at)
{
    PostPress(target, at);
    // The release reports no buttons held once the left button is up. Both events wait in the
    // queue until the GUI thread processes events.
    QApplication::postEvent(target,
                            new QMouseEvent(QEvent::MouseButtonRelease, QPointF(at), QPointF(target->mapToGlobal(at)),
                                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

// Press and release at once: the open drop-down list of a combo box holds the mouse, so its
// parts are clicked directly.
void SendClick(QWidget* target, QPoint at)
{
    // Stack events passed to sendEvent are delivered before this returns, unlike the posted clicks
    // above.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
}

QComboBox* OpenComboList(int gadget)
{
    // Returns nullptr for an unknown gadget or one that is not a combo box. processEvents lets the
    // popup appear before its view is measured or grabbed.
    gui_detail::GadgetRecord* record = gui_detail::FindGadget(gadget);
    if (record == nullptr || record->kind != gui_detail::GadgetKind::ComboBox)
        return nullptr;
    auto* combo = static_cast<QComboBox*>(record->widget.data());
    combo->showPopup();
    QApplication::processEvents();
    return combo;
}

// A text as a label or box with the given format shows it (rich text reduced to what is seen).
QString DisplayedText(const QString& text, Qt::TextFormat format)
{
    // AutoText counts as rich only when Qt's own heuristic says so.
    const bool rich = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    if (!rich)
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

std::string IconName(QMessageBox::Icon icon)
{
    // NoIcon and any value not listed give an empty name.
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

// Shows the box to the presser once it is up, and presses the button the presser names.
void PressWhenShown(QMessageBox& box, const std::function<std::string(const MessageBoxLook&)>& presser)
{
    // The zero-delay timer runs later from the event loop, not inside this call; with the box as
    // its context, the timer is dropped if the box is destroyed first. Ampersands are stripped so
    // mnemonic marks don't change the captions. Every button whose caption equals the presser's
    // answer is clicked, and none is clicked if nothing matches.
    QTimer::singleShot(0, &box, [&box, presser] {
        MessageBoxLook look{gui_detail::FromQString(box.windowTitle()),
                            gui_detail::FromQString(DisplayedText(box.text(), box.textFormat())),
                            IconName(box.icon()),
                            {}};
        for (QAbstractButton* button : box.buttons())
            look.buttons.push_back(gui_detail::FromQString(button->text().remove(QLatin1Char('&'))));
        const QString wanted = gui_detail::ToQString(presser(look));
        for (QAbstractButton* button : box.buttons())
            if (button->text().remove(QLatin1Char('&')) == wanted)
                button->click();
    });
}

} // namespace

using namespace gui_detail;

void SetMessageBoxAutoAnswer(MessageBoxAnswer answer)
{
    // Each call replaces the previous answer.
    OnGui([&] { Hooks().answerBox = std::move(answer); });
}

void SetMessageBoxPresser(std::function<std::string(const MessageBoxLook&)> presser)
{
    OnGui([&] {
        // The hook is cleared first, so an empty presser turns pressing off. Otherwise every box
        // shown is handed to PressWhenShown with its own copy of the presser.
        Hooks().showingBox = nullptr;
        if (presser)
            Hooks().showingBox = [presser = std::move(presser)](QMessageBox& box) { PressWhenShown(box, presser); };
    });
}

void SetBrowserOpener(std::function<void(const std::string& url)> opener)
{
    OnGui([&] { Hooks().openUrl = std::move(opener); });
}

void RefuseOpenWindow(int window)
{
    // Only one window number is refused at a time; a later call replaces it.
    OnGui([&] { Hooks().refusedWindow = window; });
}

void SimulateLeftClick(int gadget, int x, int y)
{
    GadgetRecord* record = FindGadget(gadget);
    if (record == nullptr)
        return;
    // Check boxes and options take clicks on their mark and caption only.
    const bool marked = record->kind == GadgetKind::CheckBox || record->kind == GadgetKind::Option;
    const QRect area = record->widget->rect();
    QPoint at = marked ? QPoint(6, area.height() / 2) : area.center();
    // A negative x or y keeps the default point. For a check box or option that is 6 pixels from
    // the left at mid-height, such as (6, 10) on a box 20 pixels high.
    if (x >= 0 && y >= 0)
        at = QPoint(x, y);
    PostClick(record->widget, at);
}

void SimulateLeftPress(int gadget)
{
    // Only the press is posted, so the button stays held until something releases it.
    if (GadgetRecord* record = FindGadget(gadget))
        PostPress(record->widget, record->widget->rect().center());
}

void SimulateWindowClick(int window, int x, int y)
{
    if (QWidget* widget = WindowWidget(window))
        PostClick(widget, QPoint(x, y));
}

void SimulateWindowDrag(int window, int x, int y, int dx, int dy)
{
    QWidget* widget = WindowWidget(window);
    if (widget == nullptr)
        return;
    // What the pointer presses takes every step until the release, wherever the window is by then.
    QWidget* under = widget->childAt(x, y);
    // The target is held by QPointer, so any step still queued is skipped if the target has been
    // destroyed.
    QPointer<QWidget> target = under != nullptr ? under : widget;
    const QPoint from = widget->mapToGlobal(QPoint(x, y));
    // Each step is queued and sent on delivery, so its position is mapped from global coordinates
    // to wherever the target is at that moment.
    const auto post = [target](QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
        QMetaObject::invokeMethod(
            target,
            [target, type, global, buttons] {
                if (!target)
                    return;
                QMouseEvent event(type, QPointF(target->mapFromGlobal(global)), QPointF(global),
                                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
                QApplication::sendEvent(target, &event);
            },
            Qt::QueuedConnection);
    };
    post(QEvent::MouseButtonPress, from, Qt::LeftButton);
    // Integer division spreads the drag: with dx 10, the moves go to 2, 5, 7 and 10 pixels.
    constexpr int kSteps = 4;
    for (int step = 1; step <= kSteps; ++step)
        post(QEvent::MouseMove, from + QPoint(dx * step / kSteps, dy * step / kSteps), Qt::LeftButton);
    post(QEvent::MouseButtonRelease, from + QPoint(dx, dy), Qt::NoButton);
}

void SimulateCloseRequest(int window)
{
    // Only the event is delivered; what happens next depends on how the window handles close
    // events.
    if (QWidget* widget = WindowWidget(window))
        QApplication::postEvent(widget, new QCloseEvent());
}

void SimulateUserResize(int window, int innerWidth, int innerHeight)
{
    // The resize is queued and skipped if the window is gone by the time it runs.
    if (QPointer<QWidget> widget = WindowWidget(window))
        QMetaObject::invokeMethod(
            widget,
            [widget, innerWidth, innerHeight] {
                if (widget)
                    widget->resize(innerWidth, innerHeight);
            },
            Qt::QueuedConnection);
}

void SimulateComboChoice(int gadget, int index)
{
    GadgetRecord* record = FindGadget(gadget);
    if (record == nullptr || record->kind != GadgetKind::ComboBox)
        return;
    QPointer<QComboBox> combo = static_cast<QComboBox*>(record->widget.data());
    // setCurrentIndex alone emits only currentIndexChanged, so activated is emitted by hand, as a
    // user's choice would also emit it.
    QMetaObject::invokeMethod(
        combo,
        [combo, index] {
            if (!combo)
                return;
            combo->setCurrentIndex(index);
            emit combo->activated(index);
        },
        Qt::QueuedConnection);
}

std::pair<int, int> WindowPosition(int window)
{
    return OnGui([&] {
        QWidget* widget = WindowWidget(window);
        // An unknown window gives (0, 0), the same as a window at the origin.
        return widget ? std::pair(widget->x(), widget->y()) : std::pair(0, 0);
    });
}

std::string ShownToolTipText(int gadget)
{
    return OnGui([&]() -> std::string {
        GadgetRecord* record = FindGadget(gadget);
        if (record == nullptr)
            return {};
        // The tip is a top-level label of Qt's own; an earlier one is put away at once (Qt
        // would fade it out later), so only this gadget's tip can be seen.
        const auto visibleTip = [] {
            // Qt's tip label is found among the top-level widgets by its internal class name.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->inherits("QTipLabel") && top->isVisible())
                    return qobject_cast<QLabel*>(top);
            return static_cast<QLabel*>(nullptr);
        };
        if (QLabel* earlier = visibleTip())
            earlier->hide();
        QWidget* widget = record->widget;
        const QPoint at = widget->rect().center();
        // sendEvent runs the widget's tooltip handling before it returns, so a tip, if the gadget
        // has one, is up when looked for again.
        QHelpEvent hover(QEvent::ToolTip, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &hover);
        QLabel* tip = visibleTip();
        if (tip == nullptr)
            return {};
        const std::string shown = FromQString(DisplayedText(tip->text(), tip->textFormat()));
        tip->hide();
        return shown;
    });
}

bool GrabWindowToPng(int window, const std::string& path)
{
    return OnGui([&] {
        QWidget* widget = WindowWidget(window);
        if (widget == nullptr)
            return false;
        // grab renders the widget into a pixmap; false for an unknown window or a failed save.
        return widget->grab().save(ToQString(path), "PNG");
    });
}

bool GrabComboListToPng(int gadget, const std::string& path)
{
    return OnGui([&] {
        QComboBox* combo = OpenComboList(gadget);
        if (combo == nullptr)
            return false;
        // The list's own window is grabbed, because the popup is a separate top-level window; the
        // list is closed afterwards whether or not the save worked.
        const bool saved = combo->view()->window()->grab().save(ToQString(path), "PNG");
        combo->hidePopup();
        return saved;
    });
}

bool SimulateComboListPick(int gadget, int item)
{
    QComboBox* combo = OpenComboList(gadget);
    if (combo == nullptr || item < 0 || item >= combo->count())
        return false;
    QAbstractItemView* view = combo->view();
    const QModelIndex index = combo->model()->index(item, combo->modelColumn(), combo->rootModelIndex());
    const auto inView = [&] { return view->viewport()->rect().contains(view->visualRect(index)); };
    QScrollBar* bar = view->verticalScrollBar();
    // Clicks the scroll bar once per try, with at most one try per item, until the item's
    // rectangle lies wholly inside the viewport or the bar is hidden.
    for (int click = 0; click < combo->count() && !inView() && bar->isVisible(); ++click) {
        // An item above the viewport has a negative top, so the click lands 1 pixel below the
        // bar's top; otherwise it lands 2 pixels above the bar's bottom.
        const bool above = view->visualRect(index).top() < 0;
        SendClick(bar, QPoint(bar->width() / 2, above ? 1 : bar->height() - 2));
        QApplication::processEvents();
    }
    // If the item is still not fully shown, the list is closed and the pick fails; otherwise its
    // centre is clicked directly, because the open list holds the mouse.
    if (!inView()) {
        combo->hidePopup();
        return false;
    }
    SendClick(view->viewport(), view->visualRect(index).center());
    return true;
}

} // namespace platform
