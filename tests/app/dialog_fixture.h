#pragma once
// The About and URL-filter dialogs keep the GUI thread in loops of their own, so the user's
// part is played from a thread of its own: each of its steps runs on the GUI thread, where the
// dialog's loop takes it as input that arrives while it waits.
#include "main_window_fixture.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <thread>

class DialogTest : public MainWindowTest {
protected:
    void TearDown() override
    {
        platform::RefuseOpenWindow(0);
        MainWindowTest::TearDown();
    }

    struct Place {
        int gadget, x, y, w, h;
    };
    // Each gadget is in `window` with the position (inside its parent) and size given.
    static void ExpectPlaces(int window, std::initializer_list<Place> places)
    {
        for (const Place& p : places) {
            SCOPED_TRACE(p.gadget);
            EXPECT_EQ(platform::GadgetWindow(p.gadget), window);
            EXPECT_EQ(platform::GadgetX(p.gadget), p.x);
            EXPECT_EQ(platform::GadgetY(p.gadget), p.y);
            EXPECT_EQ(platform::GadgetWidth(p.gadget), p.w);
            EXPECT_EQ(platform::GadgetHeight(p.gadget), p.h);
        }
    }

    // From the user's thread: runs `step` on the GUI thread.
    static void OnGui(const std::function<void()>& step) { platform::RunOnGuiThread(step); }
    // From the user's thread: polls `holds` on the GUI thread until it is true (at most 10 s).
    static bool Eventually(const std::function<bool()>& holds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            bool held = false;
            OnGui([&] { held = holds(); });
            if (held)
                return true;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // Runs `dialog` on this (the GUI) thread while `user` plays the user's part. A dialog that
    // the user's part left running is a failure; `rescue` then ends it, so no test hangs.
    static void RunDialog(const std::function<void()>& dialog, const std::function<void()>& user,
                          const std::function<void()>& rescue)
    {
        std::atomic<bool> returned{false};
        std::atomic<bool> played{false};
        std::thread player([&] {
            user();
            const auto waitForReturn = [&] {
                for (int turn = 0; turn < 5000 && !returned; ++turn)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                return returned.load();
            };
            if (!waitForReturn()) {
                ADD_FAILURE() << "the dialog still runs after the user's part";
                OnGui(rescue);
                waitForReturn();
            }
            played = true;
        });
        dialog();
        returned = true;
        // The user's thread may still be waiting for the GUI thread.
        while (!played)
            platform::WaitWindowEvent(5);
        player.join();
    }
};
