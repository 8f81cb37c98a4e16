// The application object, the GUI thread and calls carried over to it.
#include "platform/gui_internal.h"

#include <QApplication>
#include <QFont>
#include <QStyle>

#include <atomic>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace platform {
namespace gui_detail {
namespace {

std::atomic<std::thread::id> guiThread{};

// A call that another thread asked the GUI thread to make; the asker waits for `done`. A posted
// call owns its function, since its asker does not wait.
struct PendingCall {
    const std::function<void()>* fn = nullptr;
    std::function<void()> owned;
    std::promise<void> done;
};

std::mutex& PendingMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::deque<std::unique_ptr<PendingCall>>& PendingCalls()
{
    static auto* calls = new std::deque<std::unique_ptr<PendingCall>>;
    return *calls;
}

void RunPendingCalls()
{
    for (;;) {
        std::unique_ptr<PendingCall> call;
        {
            const std::lock_guard<std::mutex> lock(PendingMutex());
            if (PendingCalls().empty())
                return;
            call = std::move(PendingCalls().front());
            PendingCalls().pop_front();
        }
        (*call->fn)();
        call->done.set_value();
    }
}

// Runs the pending calls on the GUI thread. Woken through a queued call by name, so that the
// only memory the asking thread hands over is our own queue, under its mutex.
class CallRunner : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void RunCalls() { RunPendingCalls(); }
};

CallRunner*& Runner()
{
    static CallRunner* runner = nullptr;
    return runner;
}

} // namespace

Runtime& State()
{
    // Never destroyed: the process may end through exit() while windows are open.
    static Runtime* runtime = new Runtime;
    return *runtime;
}

TestHooks& Hooks()
{
    static auto* hooks = new TestHooks;
    return *hooks;
}

bool HasApp()
{
    return State().app != nullptr;
}

QColor ToQColor(Colorref color)
{
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

QString ToQString(const std::string& text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::string FromQString(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

QString PlainToolTip(const QString& text)
{
    if (text.isEmpty())
        return text;
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

} // namespace gui_detail

using namespace gui_detail;

void InitGuiRuntime(int& argc, char** argv)
{
    Runtime& rt = State();
    if (rt.app)
        return;
    guiThread = std::this_thread::get_id();
    rt.app = std::make_unique<QApplication>(argc, argv);
    // The same look on every desktop and offscreen: one style, its own palette, and the
    // default GUI font of the layout's design for controls without a font of their own.
    if (QStyle* fusion = QApplication::setStyle(QStringLiteral("Fusion")))
        QApplication::setPalette(fusion->standardPalette());
    QApplication::setFont(QFont(QStringLiteral("Arial"), 8));
    // Constantia has no metric-compatible free font; the system's choice (a wide serif) makes
    // captions sized for it wrap, while a Times-like serif keeps them within their controls.
    QFont::insertSubstitution(QStringLiteral("Constantia"), QStringLiteral("Liberation Serif"));
    rt.classicStyle = MakeClassicStyle();
    Runner() = new CallRunner;
}

void ReleaseGuiRuntime()
{
    Runtime& rt = State();
    if (!rt.app)
        return;
    while (!rt.windows.empty())
        CloseWindow(rt.windows.begin()->first);
    rt.queue.clear();
    rt.resizeHandler = nullptr;
    rt.lists.clear();
    {
        const std::lock_guard<std::mutex> lock(PendingMutex());
        PendingCalls().clear();
    }
    rt.classicStyle.reset(); // after the widgets that used it
    delete Runner();
    Runner() = nullptr;
    rt.app.reset();
    guiThread = std::thread::id{};
}

bool IsGuiThread()
{
    return std::this_thread::get_id() == guiThread.load();
}

double GuiScaleX()
{
    return 1.0;
}

double GuiScaleY()
{
    return 1.0;
}

void RunOnGuiThread(const std::function<void()>& fn)
{
    if (IsGuiThread()) {
        fn();
        return;
    }
    if (Runner() == nullptr)
        return;
    // The call travels in a queue of our own, under a standard mutex, so that what it refers to
    // is handed over in a way that thread checkers see; Qt's event only wakes the GUI thread.
    // Only the queue owns the call: when it is dropped unmade, the broken promise still
    // releases the asker.
    auto call = std::make_unique<PendingCall>();
    call->fn = &fn;
    std::future<void> finished = call->done.get_future();
    {
        const std::lock_guard<std::mutex> lock(PendingMutex());
        PendingCalls().push_back(std::move(call));
    }
    QMetaObject::invokeMethod(Runner(), "RunCalls", Qt::QueuedConnection);
    finished.wait();
}

std::future<void> PostToGuiThread(std::function<void()> fn)
{
    if (IsGuiThread() || Runner() == nullptr) {
        if (IsGuiThread())
            fn();
        std::promise<void> done;
        done.set_value();
        return done.get_future();
    }
    auto call = std::make_unique<PendingCall>();
    call->owned = std::move(fn);
    call->fn = &call->owned;
    std::future<void> finished = call->done.get_future();
    {
        const std::lock_guard<std::mutex> lock(PendingMutex());
        PendingCalls().push_back(std::move(call));
    }
    QMetaObject::invokeMethod(Runner(), "RunCalls", Qt::QueuedConnection);
    return finished;
}

} // namespace platform

#include "gui_runtime.moc"
