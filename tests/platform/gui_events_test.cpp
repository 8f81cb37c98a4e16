// The event layer offscreen: bound handlers, dropped events, programmatic changes, and calls
// from other threads carried out by the GUI thread.
#include "platform/gui.h"
#include "platform/gui_waits.h"
#include "tests/support/gui_testing/gui_testing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace platform {
namespace {

// Both window numbers are closed in TearDown whether or not the test opened them; kOther is opened
// only by the test that needs a second window.
constexpr int kWindow = 1;
constexpr int kOther = 2;

// Each test starts with window kWindow holding button 10, checkbox 11 and label 12, an empty event
// queue, and kWindow as the window of the current event.
class GuiEvents : public testing::Test {
protected:
    void SetUp() override
    {
        // OpenWindow gives 0 on failure, so a zero result stops the test before any gadget is
        // made.
        ASSERT_NE(OpenWindow(kWindow, 0, 0, 400, 300, "events", WindowNormal), 0u);
        ASSERT_TRUE(ButtonGadget(10, 10, 10, 100, 25, "Go", ButtonSingleLine));
        ASSERT_TRUE(CheckBoxGadget(11, 10, 40, 100, 20, "Tick"));
        ASSERT_TRUE(TextGadget(12, 10, 70, 100, 20, "Label", TextLeft));
        DrainWindowEvents();
        MakeCurrent(kWindow);
    }
    void TearDown() override
    {
        // Clearing the resize handler keeps a lambda that captured one test's locals by reference
        // from running after that test has ended.
        BindWindowResized(nullptr);
        CloseWindow(kWindow);
        CloseWindow(kOther);
        // Removing the auto-answer keeps later message boxes from calling a lambda whose captured
        // locals are gone.
        SetMessageBoxAutoAnswer(nullptr);
    }

    // The waits work for the window of the current event: give the thread one from `window`.
    static void MakeCurrent(int window)
    {
        DrainWindowEvents();
        // Two pixels inside the bottom-right corner is bare surface, away from every gadget: for
        // the 400 x 300 window that is (398, 298). The click therefore arrives as a LeftClick
        // rather than a Gadget event.
        SimulateWindowClick(window, WindowWidth(window) - 2, WindowHeight(window) - 2);
        const GuiEvent event = WaitWindowEvent(2000);
        ASSERT_EQ(event.kind, EventKind::LeftClick);
        // The waits act on this window from now on.
        ASSERT_EQ(CurrentEvent().window, window);
    }
};

TEST_F(GuiEvents, UnboundEventsReachTheWaitWithKindGadgetAndWindow)
{
    SimulateLeftClick(10);
    GuiEvent event = WaitWindowEvent(2000);
    EXPECT_EQ(event.kind, EventKind::Gadget);
    EXPECT_EQ(event.gadget, 10);
    EXPECT_EQ(event.window, kWindow);

    SimulateLeftClick(12); // a label reports its clicks too
    event = WaitWindowEvent(2000);
    EXPECT_EQ(event.kind, EventKind::Gadget);
    EXPECT_EQ(event.gadget, 12);

    // A click on a gadget is not a click on the window's surface.
    SimulateLeftClick(11);
    event = WaitWindowEvent(2000);
    EXPECT_EQ(event.gadget, 11);
    // The checkbox click gave only the gadget event, so no surface click is left to report.
    EXPECT_EQ(WindowEvent().kind, EventKind::None);
    // The simulated click toggles the checkbox from 0 to 1, as a user's click would.
    EXPECT_EQ(GetGadgetState(11), 1);

    SimulateCloseRequest(kWindow);
    event = WaitWindowEvent(2000);
    EXPECT_EQ(event.kind, EventKind::CloseWindow);
    EXPECT_EQ(event.window, kWindow);
    EXPECT_TRUE(IsWindow(kWindow)); // only the program closes it
}

TEST_F(GuiEvents, WaitWithTimeOutGivesNoneWhenNothingArrives)
{
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitWindowEvent(30).kind, EventKind::None);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

TEST_F(GuiEvents, BoundHandlerRunsInsideAWaitAndTheEventIsNotDelivered)
{
    int runs = 0;
    GuiEvent seen;
    BindGadgetEvent(10, [&] {
        ++runs;
        seen = CurrentEvent();
    });
    SimulateLeftClick(10);
    // A zero wait still handles what is pending, so the bound click runs its handler here.
    WaitCancellableMs(0);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seen.gadget, 10);
    EXPECT_EQ(seen.window, kWindow);
    // A handled event is used up: nothing of it is queued for the next wait.
    EXPECT_EQ(WaitWindowEvent(20).kind, EventKind::None);

    UnbindGadgetEvent(10);
    // Once unbound, the same click goes back to the wait, and the handler count stays at 1.
    SimulateLeftClick(10);
    EXPECT_EQ(WaitWindowEvent(2000).gadget, 10);
    EXPECT_EQ(runs, 1);
}

TEST_F(GuiEvents, HandlerMayUnbindItself)
{
    int runs = 0;
    BindGadgetEvent(10, [&] {
        ++runs;
        UnbindGadgetEvent(10);
    });
    // Both clicks are queued before either is handled. The second still reaches the wait, so the
    // binding is looked up when each event is handled, not when it was queued.
    SimulateLeftClick(10);
    SimulateLeftClick(10);
    EXPECT_EQ(WaitWindowEvent(2000).gadget, 10); // the second click, no longer bound
    EXPECT_EQ(runs, 1);
}

TEST_F(GuiEvents, EventsDuringEitherWaitAreTakenAndDropped)
{
    // The same checks run for both wait kinds, passed as function pointers.
    for (auto wait : {&WaitCancellableMs, &WaitUncancellableMs}) {
        SimulateLeftClick(10);
        SimulateCloseRequest(kWindow);
        // Long enough that a loaded machine (sanitizer builds run in parallel) delivers the
        // simulated press, release and close inside the wait.
        wait(200);
        // The wait took the click and the close request and dropped them, leaving the queue empty.
        EXPECT_EQ(WaitWindowEvent(20).kind, EventKind::None);
        // A close request taken by a wait does not close the window.
        EXPECT_TRUE(IsWindow(kWindow));
    }
}

TEST_F(GuiEvents, ZeroMillisecondWaitMakesAPass)
{
    int runs = 0;
    BindGadgetEvent(10, [&] { ++runs; });
    SimulateLeftClick(10);
    // A zero uncancellable wait also makes one pass over pending events.
    WaitUncancellableMs(0);
    EXPECT_EQ(runs, 1);
}

TEST_F(GuiEvents, WaitLastsStrictlyLongerThanAsked)
{
    for (double ms : {0.0, 1.0, 15.0}) {
        const auto start = std::chrono::steady_clock::now();
        WaitCancellableMs(ms);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        // At 0 this only checks that the call returns. At 1 and 15 it checks that the wait is not
        // cut short.
        EXPECT_GE(took.count(), ms);
    }
}

TEST_F(GuiEvents, WaitAfterTheCurrentEventsWindowClosedHandlesNothing)
{
    ASSERT_NE(OpenWindow(kOther, 0, 0, 200, 100, "other", WindowNormal), 0u);
    ASSERT_TRUE(ButtonGadget(20, 5, 5, 80, 25, "Other", ButtonSingleLine));
    // The current event now belongs to kOther, which is closed next, so the waits have no live
    // window to work for.
    MakeCurrent(kOther);
    CloseWindow(kOther);
    int runs = 0;
    BindGadgetEvent(10, [&] { ++runs; });
    SimulateLeftClick(10);
    WaitCancellableMs(5);
    EXPECT_EQ(runs, 0); // still pending: the wait only slept
    // WindowEvent handles the queue even so: the pending click now reaches its handler.
    WindowEvent();
    EXPECT_EQ(runs, 1);
}

TEST_F(GuiEvents, ResizeHandlerRunsInsideAWaitWithTheWindowAsCurrentEvent)
{
    int runs = 0;
    int width = 0;
    int window = 0;
    BindWindowResized([&] {
        ++runs;
        window = CurrentEvent().window;
        // The width is read inside the handler, so it shows the 500 set by the simulated resize.
        width = WindowWidth(window);
    });
    SimulateUserResize(kWindow, 500, 350);
    WaitCancellableMs(5);
    // More than one run is accepted here.
    EXPECT_GE(runs, 1);
    EXPECT_EQ(window, kWindow);
    EXPECT_EQ(width, 500);
    // The resize was handled, so it leaves nothing for the wait.
    EXPECT_EQ(WaitWindowEvent(20).kind, EventKind::None);
}

TEST_F(GuiEvents, ProgramChangesRaiseNoEvent)
{
    ASSERT_TRUE(StringGadget(13, 10, 100, 100, 20, ""));
    ASSERT_TRUE(EditorGadget(14, 10, 130, 100, 50, EditorEditable));
    ASSERT_TRUE(ComboBoxGadget(15, 120, 10, 100, 20));
    ASSERT_TRUE(SpinGadget(16, 120, 40, 60, 20, 0, 99999));
    ASSERT_TRUE(OptionGadget(17, 120, 70, 80, 20, "A"));
    ASSERT_TRUE(OptionGadget(18, 120, 90, 80, 20, "B"));
    ASSERT_TRUE(PanelGadget(19, 200, 120, 150, 100));
    AddGadgetItem(19, -1, "One");
    AddGadgetItem(19, -1, "Two");
    CloseGadgetList();
    AddGadgetItem(15, -1, "x");
    AddGadgetItem(15, -1, "y");
    int handled = 0;
    // Every gadget from 10 to 19 is bound, so an event raised by any setter below would be
    // counted.
    for (int gadget = 10; gadget <= 19; ++gadget)
        BindGadgetEvent(gadget, [&] { ++handled; });

    SetGadgetState(11, 1);
    SetGadgetText(13, "typed");
    SetGadgetText(14, "a\rb");
    // State 1 selects the second combo item, "y", as checked at the end.
    SetGadgetState(15, 1);
    SetGadgetState(16, 42);
    // The text is set after the state, and the final state reads 7, so the later text wins.
    SetGadgetText(16, "7");
    SetGadgetState(17, 1);
    // Options 17 and 18 act as a group: selecting 18 clears 17, with no event raised.
    SetGadgetState(18, 1);
    SetGadgetState(19, 1);
    SetGadgetText(10, "Changed");
    WaitCancellableMs(5);
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(WaitWindowEvent(20).kind, EventKind::None);
    EXPECT_EQ(GetGadgetState(16), 7);
    EXPECT_EQ(GetGadgetState(15), 1);
    EXPECT_EQ(GetGadgetText(15), "y");
    EXPECT_EQ(GetGadgetState(17), 0);
    EXPECT_EQ(GetGadgetState(18), 1);
}

TEST_F(GuiEvents, ChangeAskedFromAWorkerIsCarriedOutByTheGuiThreadWhileTheWorkerWaits)
{
    ASSERT_TRUE(EditorGadget(14, 10, 130, 200, 100, EditorReadOnly));
    std::atomic<bool> done{false};
    bool ranOnGuiThread = false;
    std::string seenByWorker;
    std::thread worker([&] {
        // The lambda records whether it really ran on the GUI thread.
        RunOnGuiThread([&] { ranOnGuiThread = IsGuiThread(); });
        SetGadgetText(14, "first");
        // GetGadgetText gives "first", so "second\rfirst" is set. The check at the end expects
        // "second\r\nfirst", so the editor turns a lone \r into \r\n.
        SetGadgetText(14, "second\r" + GetGadgetText(14));
        DisableGadget(10, true);
        HideGadget(10, true);
        seenByWorker = GetGadgetText(14);
        done = true;
    });
    // The worker's calls are carried out inside the GUI thread's waits; bounded.
    for (int turn = 0; turn < 500 && !done; ++turn)
        WaitWindowEvent(10);
    worker.join();
    // If done is false, the loop ended on its 500-turn cap (about five seconds), not because the
    // worker finished.
    ASSERT_TRUE(done);
    EXPECT_TRUE(ranOnGuiThread);
    EXPECT_EQ(seenByWorker, "second\r\nfirst");
    EXPECT_TRUE(IsGadgetDisabled(10));
    EXPECT_TRUE(IsGadgetHidden(10));
}

TEST_F(GuiEvents, WorkerChangeWaitsUntilTheGuiThreadHandlesEvents)
{
    std::atomic<bool> done{false};
    std::thread worker([&] {
        SetGadgetText(12, "from worker");
        done = true;
    });
    // Sleeping handles no events, so the worker's call stays blocked and the label keeps its text.
    std::this_thread::sleep_for(std::chrono::milliseconds(30)); // not handling events
    EXPECT_FALSE(done);
    EXPECT_EQ(GetGadgetText(12), "Label");
    for (int turn = 0; turn < 500 && !done; ++turn)
        WaitWindowEvent(10);
    worker.join();
    EXPECT_EQ(GetGadgetText(12), "from worker");
}

TEST_F(GuiEvents, MessageBoxFromAWorkerIsShownByTheGuiThread)
{
    bool askedOnGuiThread = false;
    std::string title, text;
    unsigned flags = 0;
    // The auto-answer records the thread it runs on and what it was asked, then answers Yes.
    SetMessageBoxAutoAnswer([&](const std::string& t, const std::string& m, unsigned f) {
        askedOnGuiThread = IsGuiThread();
        title = t;
        text = m;
        flags = f;
        return MessageResultYes;
    });
    std::atomic<int> answer{0};
    std::thread worker([&] {
        answer = MessageRequester("ABORTED OPERATION", "Do you want to process the urls found?",
                                  MessageYesNo | MessageIconInformation);
    });
    // 0 means no answer yet; the check below requires the result to be MessageResultYes, so it
    // cannot be 0.
    for (int turn = 0; turn < 500 && answer == 0; ++turn)
        WaitWindowEvent(10);
    worker.join();
    EXPECT_EQ(answer, MessageResultYes);
    EXPECT_TRUE(askedOnGuiThread);
    EXPECT_EQ(title, "ABORTED OPERATION");
    EXPECT_EQ(text, "Do you want to process the urls found?");
    // 68 is the value the test requires for MessageYesNo | MessageIconInformation, passed through
    // unchanged from the worker.
    EXPECT_EQ(flags, 68u);
}

TEST_F(GuiEvents, WaitOnAThreadWithoutEventsOnlySleeps)
{
    int runs = 0;
    BindGadgetEvent(10, [&] { ++runs; });
    SimulateLeftClick(10);
    // A thread other than the GUI thread has no events to handle, so its wait only sleeps and the
    // click stays pending.
    std::thread worker([] { WaitCancellableMs(5); });
    worker.join();
    EXPECT_EQ(runs, 0);
    // Back on the GUI thread, WindowEvent handles the click.
    WindowEvent();
    EXPECT_EQ(runs, 1);
}

} // namespace
} // namespace platform
