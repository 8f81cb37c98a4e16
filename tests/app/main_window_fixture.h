#pragma once
// Window 1 built and initialised as at start-up, in a temporary program folder.
#include "app/anchors.h"
#include "app/frame_globals.h"
#include "app/gadget_colors.h"
#include "app/gadget_ids.h"
#include "app/main_loop.h"
#include "app/main_window.h"
#include "app/program.h"
#include "app/update_window.h"
#include "core/language.h"
#include "core/program_state.h"
#include "core/settings_vars.h"
#include "export/spreadsheet_library.h"
#include "platform/gui.h"
#include "tests/support/gui_testing/gui_testing.h"
#include "tests/support/program_dir_test.h"
#include "tools/online_update.h"

#include <string>
#include <vector>

class MainWindowTest : public testsupport::ProgramDirTest {
protected:
    // Settings file written before the window is built; empty: none.
    virtual std::string SettingsFile() const { return {}; }

    void SetUp() override
    {
        testsupport::ProgramDirTest::SetUp();
        if (!SettingsFile().empty())
            WriteFile("Quorvane.cfg", SettingsFile());
        CopySpreadsheetModule();
        app::LoadLanguageTexts();
        app::LoadProgramImages();
        app::AnchorWindows.clear();
        app::AnchorGadgets.clear();
        app::GadgetColors.clear();
        core::QuitRequested = 0;
        platform::BindWindowResized(app::OnWindowResized);
        platform::SetMessageBoxAutoAnswer([this](const std::string& title, const std::string& text, unsigned flags) {
            boxes_.push_back({title, text, flags});
            return platform::MessageResultOk;
        });
        platform::SetBrowserOpener([this](const std::string& url) { browsed_.push_back(url); });
        tools::SetUpdateWindowOpener(app::OpenUpdateWindow);
        ASSERT_NE(
            app::OpenMainWindow(0, 0, 800, 600,
                                platform::WindowNormal | platform::WindowInvisible | platform::WindowScreenCentered),
            0u);
        app::InitMainWindow();
        // The start-up update check finds no download tool in the empty program folder and
        // asks (answered No); the tests look at the boxes of what they do themselves.
        startupBoxes_ = std::move(boxes_);
        boxes_.clear();
    }

    void TearDown() override
    {
        platform::CloseWindow(app::WindowPrincipal);
        platform::BindWindowResized(nullptr);
        platform::SetMessageBoxAutoAnswer(nullptr);
        platform::SetBrowserOpener(nullptr);
        spreadsheet::UnloadSpreadsheetLibrary();
        tools::SetUpdateWindowOpener(nullptr);
        testsupport::ProgramDirTest::TearDown();
    }

    // Handles events as the main loop does until `gadget` has had its event (bounded).
    bool PumpUntilGadgetEvent(int gadget)
    {
        for (int turn = 0; turn < 100; ++turn) {
            const platform::GuiEvent event = platform::WaitWindowEvent(20);
            app::HandleMainEvent(event);
            if (event.kind == platform::EventKind::Gadget && event.gadget == gadget)
                return true;
        }
        return false;
    }
    bool Click(int gadget)
    {
        platform::SimulateLeftClick(gadget);
        return PumpUntilGadgetEvent(gadget);
    }
    // Handles every event for a while: size changes and repaints.
    void PumpFor(int turns)
    {
        for (int turn = 0; turn < turns; ++turn)
            app::HandleMainEvent(platform::WaitWindowEvent(5));
    }
    void ResizeTo(int width, int height)
    {
        platform::SimulateUserResize(app::WindowPrincipal, width, height);
        for (int turn = 0; turn < 100; ++turn) {
            PumpFor(1);
            if (platform::WindowWidth(app::WindowPrincipal) == width &&
                platform::WindowHeight(app::WindowPrincipal) == height)
                break;
        }
        PumpFor(5);
    }

    struct Box {
        std::string title;
        std::string text;
        unsigned flags;
    };
    std::vector<Box> boxes_;
    std::vector<Box> startupBoxes_;
    std::vector<std::string> browsed_;
};
