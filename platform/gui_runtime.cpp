// The application object, the GUI thread and calls carried over to it.
#include "platform/gui_internal.h"

#include <QApplication>
#include <QFont>
#include <QStyle>
#include <QStyleFactory>

#include <atomic>
#include <future>
#include <thread>

namespace platform {
namespace gui_detail {
namespace {

std::atomic<std::thread::id> guiThread{};

} // namespace

Runtime& State()
{
    // Never destroyed: the process may end through exit() while windows are open.
    static Runtime* runtime = new Runtime;
    return *runtime;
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

} // namespace gui_detail

using namespace gui_detail;

void InitGuiRuntime(int& argc, char** argv)
{
    Runtime& rt = State();
    if (rt.app)
        return;
    guiThread = std::this_thread::get_id();
    rt.app = std::make_unique<QApplication>(argc, argv);
    // Controls without a font of their own use the default GUI font of the layout's design.
    QApplication::setFont(QFont(QStringLiteral("Arial"), 8));
    rt.classicStyle.reset(QStyleFactory::create(QStringLiteral("Windows")));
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
    rt.classicStyle.reset(); // after the widgets that used it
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
    QApplication* app = State().app.get();
    if (app == nullptr)
        return;
    // The promise is shared with the queued call: when the call is destroyed unrun (the
    // application goes away), the broken promise still releases the caller.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    QMetaObject::invokeMethod(
        app,
        [&fn, done] {
            fn();
            done->set_value();
        },
        Qt::QueuedConnection);
    finished.wait();
}

} // namespace platform
