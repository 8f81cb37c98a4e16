// Events: bound handlers, the queue that the waits take events from, and the waits for them.
#include "platform/gui_internal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace platform {
namespace gui_detail {
namespace {

// Only the GUI thread ever has events; other threads keep the empty one.
thread_local GuiEvent currentEvent;

// Takes the oldest queued event and makes it the current one. An empty queue gives kind None and
// leaves the current event as it was.
GuiEvent TakeQueued()
{
    Runtime& rt = State();
    if (rt.queue.empty())
        return {};
    GuiEvent event = rt.queue.front();
    rt.queue.pop_front();
    SetCurrentEvent(event);
    return event;
}

void RunBound(const std::function<void()>& bound, const GuiEvent& event)
{
    // The current event is set before the handler runs, so CurrentEvent inside the handler reports
    // this event.
    SetCurrentEvent(event);
    // A copy: the handler may unbind itself while it runs.
    std::function<void()> handler = bound;
    handler();
}

} // namespace

void SetCurrentEvent(const GuiEvent& event)
{
    currentEvent = event;
}

// Called from the signal connections made when gadgets are created. An unknown or already
// destroyed gadget is ignored, and a bound handler runs immediately inside the signal instead of
// the event being queued.
void DeliverGadgetEvent(int gadget)
{
    GadgetRecord* record = FindGadget(gadget);
    if (record == nullptr)
        return;
    const GuiEvent event{EventKind::Gadget, gadget, record->window};
    if (record->handler)
        RunBound(record->handler, event);
    else
        State().queue.push_back(event);
}

void DeliverWindowEvent(EventKind kind, int window)
{
    const GuiEvent event{kind, 0, window};
    Runtime& rt = State();
    // Only SizeWindow events can go to the resize handler; every other kind, and SizeWindow with
    // no handler bound, is queued.
    if (kind == EventKind::SizeWindow && rt.resizeHandler)
        RunBound(rt.resizeHandler, event);
    else
        rt.queue.push_back(event);
}

} // namespace gui_detail

using namespace gui_detail;

void BindGadgetEvent(int gadget, std::function<void()> handler)
{
    // An unknown gadget number drops the handler without binding it.
    OnGui([&] {
        if (GadgetRecord* record = FindGadget(gadget))
            record->handler = std::move(handler);
    });
}

void UnbindGadgetEvent(int gadget)
{
    // A nullptr std::function is empty, and an empty handler counts as unbound in
    // DeliverGadgetEvent.
    BindGadgetEvent(gadget, nullptr);
}

void BindWindowResized(std::function<void()> handler)
{
    OnGui([&] { State().resizeHandler = std::move(handler); });
}

GuiEvent WindowEvent()
{
    if (!IsGuiThread() || !HasApp())
        return {};
    // processEvents runs the signal handlers that push onto the queue, so anything they queue can
    // be returned by this same call.
    QApplication::processEvents(QEventLoop::AllEvents);
    return TakeQueued();
}

GuiEvent WaitWindowEvent()
{
    if (!IsGuiThread() || !HasApp())
        return {};
    // Events that queue nothing, such as repaints or those going to bound handlers, send the loop
    // back into the blocking wait instead of returning.
    for (;;) {
        QApplication::processEvents(QEventLoop::AllEvents);
        if (!State().queue.empty())
            return TakeQueued();
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

GuiEvent WaitWindowEvent(int timeoutMs)
{
    if (!IsGuiThread() || !HasApp())
        return {};
    QElapsedTimer clock;
    clock.start();
    // The timer only wakes the blocking wait below when nothing else arrives.
    QTimer wake;
    wake.setSingleShot(true);
    for (;;) {
        QApplication::processEvents(QEventLoop::AllEvents);
        if (!State().queue.empty())
            return TakeQueued();
        // The time left is worked out again on every pass. Example: timeoutMs 500 with 200 ms gone
        // arms a 300 ms single-shot timer. A timeout of 0 makes one pass over pending events, then
        // gives None.
        const qint64 left = qint64(timeoutMs) - clock.elapsed();
        if (left <= 0)
            return {};
        wake.start(int(left));
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void DrainWindowEvents()
{
    // Each WindowEvent also handles newly arrived system events, so events that come in during the
    // drain are dropped too; bound handlers still run.
    while (WindowEvent().kind != EventKind::None) {
    }
}

GuiEvent CurrentEvent()
{
    // currentEvent is thread_local, so a thread that is not the GUI thread always gets kind None.
    return currentEvent;
}

} // namespace platform
