#pragma once
// Shared state of the GUI layer's implementation files (Qt side). Not for use outside
// platform/ and the GUI test library (tests/support/gui_testing).
#include "platform/gui.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

class QApplication;
class QButtonGroup;
class QImage;
class QMessageBox;
class QStyle;

namespace platform::gui_detail {

enum class GadgetKind {
    Container,
    Frame,
    Text,
    String,
    Editor,
    Button,
    ButtonImage,
    Image,
    CheckBox,
    Option,
    ComboBox,
    Spin,
    Panel,
    ProgressBar,
};

struct WindowRecord {
    QPointer<QWidget> widget;
};

struct GadgetRecord {
    QPointer<QWidget> widget;
    GadgetKind kind = GadgetKind::Text;
    int window = 0;
    int x = 0, y = 0, w = 0, h = 0; // as last set, negative sizes kept
    bool hidden = false;
    bool disabled = false;
    QPointer<QButtonGroup> optionGroup;
    std::function<void()> handler;
};

// Where new gadgets go: a window's client area, a container, or one tab page of a panel.
struct GadgetList {
    int window = 0;
    int gadget = 0; // 0: the window itself
    int tab = -1;
    QPointer<QWidget> parent;
};

struct Runtime {
    std::unique_ptr<QApplication> app;
    std::map<int, WindowRecord> windows;
    std::map<int, GadgetRecord> gadgets;
    std::vector<GadgetList> lists;
    int lastCreatedGadget = 0; // option groups end at any other gadget
    std::deque<GuiEvent> queue;
    std::function<void()> resizeHandler;
    std::unique_ptr<QStyle> classicStyle;
};

Runtime& State();
bool HasApp();

// What the GUI test library (tests/support/gui_testing) puts in place of the user, the browser
// and the system's refusals. All empty in the program. GUI thread only.
struct TestHooks {
    // Answers every message box instead of showing it.
    std::function<int(const std::string& title, const std::string& text, unsigned flags)> answerBox;
    // Sees every box just before it is shown.
    std::function<void(QMessageBox& box)> showingBox;
    // Takes every address instead of the browser.
    std::function<void(const std::string& url)> openUrl;
    // OpenWindow refuses this window number (0: none).
    int refusedWindow = 0;
};
TestHooks& Hooks();

// Calls f on the GUI thread, blocking the caller; returns f's result.
template <class F>
auto OnGui(F&& f) -> std::invoke_result_t<F&>
{
    using R = std::invoke_result_t<F&>;
    if (IsGuiThread())
        return f();
    if constexpr (std::is_void_v<R>) {
        RunOnGuiThread([&] { f(); });
    } else {
        R result{};
        RunOnGuiThread([&] { result = f(); });
        return result;
    }
}

GadgetRecord* FindGadget(int gadget); // nullptr when missing or its widget is gone

// f(record) on the GUI thread when the gadget exists.
template <class F>
void WithGadget(int gadget, F&& f)
{
    OnGui([&] {
        if (GadgetRecord* record = FindGadget(gadget))
            f(*record);
    });
}

// f(record) on the GUI thread, or `missing` when the gadget does not exist.
template <class R, class F>
R GadgetValue(int gadget, R missing, F&& f)
{
    return OnGui([&]() -> R {
        GadgetRecord* record = FindGadget(gadget);
        return record != nullptr ? R(f(*record)) : missing;
    });
}
QWidget* WindowWidget(int window);         // nullptr when not open
int WindowOfWidget(const QWidget* widget); // 0 when not a window of ours

// Event delivery: a bound handler runs at once, otherwise the event is queued for the waits.
void DeliverGadgetEvent(int gadget);
void DeliverWindowEvent(EventKind kind, int window);
void SetCurrentEvent(const GuiEvent& event);

QColor ToQColor(Colorref color);
QString ToQString(const std::string& text);
std::string FromQString(const QString& text);

// Every text the program shows is plain text. Qt guesses rich text from the text itself, so a
// tooltip (whose format cannot be set) gets the text escaped in a frame that keeps its blanks
// and line breaks; empty stays empty (no tooltip).
QString PlainToolTip(const QString& text);

// The image with that number, or nullptr.
const QImage* ImageByNumber(int image);

// The classic look: Qt's "Windows" style, with disabled text drawn once, in its colour.
std::unique_ptr<QStyle> MakeClassicStyle();

} // namespace platform::gui_detail
