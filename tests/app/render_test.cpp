// Renders window 1 in English and Spanish at two sizes, disabled (as during the start-up and
// while a dialog runs) and with the minimum-words list open, and the update window at the two
// heights the update check gives it, into PNG files for a person to look at:
// $QUORVANE_BUILD_DIR/renders/ (scripts/render_main_window.sh runs just these tests).
#include "app/update_window.h"
#include "main_window_fixture.h"
#include "render_check.h"
#include "tools/update_window_ids.h"

#include <cstdlib>
#include <utility>

namespace {

using namespace app;
using namespace core;

class RenderTest : public MainWindowTest {
protected:
    void RenderAtBothSizes(const std::string& language)
    {
        for (const auto& [width, height] : {std::pair{800, 600}, std::pair{1000, 700}}) {
            ResizeTo(width, height);
            const std::filesystem::path file = testsupport::RenderPath(
                "main_" + language + "_" + std::to_string(width) + "x" + std::to_string(height) + ".png");
            ASSERT_TRUE(platform::GrabWindowToPng(WindowPrincipal, file.string()));
            testsupport::ExpectPngOfSize(file, width, height);
        }
    }

    void RenderDisabledAndOpenList(const std::string& language)
    {
        platform::DisableWindow(WindowPrincipal, true);
        PumpFor(5);
        const std::filesystem::path disabled = testsupport::RenderPath("main_" + language + "_disabled.png");
        ASSERT_TRUE(platform::GrabWindowToPng(WindowPrincipal, disabled.string()));
        testsupport::ExpectPngOfSize(disabled, 800, 600);
        platform::DisableWindow(WindowPrincipal, false);
        PumpFor(5);
        const std::filesystem::path list = testsupport::RenderPath("main_" + language + "_words_list.png");
        ASSERT_TRUE(platform::GrabComboListToPng(ComboBoxPalabrasMinimo, list.string()));
        ASSERT_TRUE(testsupport::ReadPng(list).has_value()) << list;
    }

    // As the update check shows it: both stamps, then the file count while downloading.
    void RenderUpdateWindow(const std::string& language)
    {
        ASSERT_NE(OpenUpdateWindow(0, 0, 305, 350,
                                   platform::WindowScreenCentered | platform::WindowTool | platform::WindowInvisible),
                  0u);
        platform::SetGadgetText(tools::Text_VersionLocal, "2025112017361");
        platform::SetGadgetText(tools::Text_VersionInternet, "2026010112001");
        platform::SetGadgetText(tools::Text_DownloadingCurrentFile, "(1 de 3)");
        for (const int height : {110, 350}) {
            platform::ResizeWindow(WindowUpdate, platform::GadgetKeep, platform::GadgetKeep, platform::GadgetKeep,
                                   height);
            PumpFor(5);
            const std::filesystem::path file =
                testsupport::RenderPath("update_" + language + "_305x" + std::to_string(height) + ".png");
            ASSERT_TRUE(platform::GrabWindowToPng(WindowUpdate, file.string()));
            // With its own small title bar above the inner area and its outline around both.
            testsupport::ExpectPngOfSize(file, 305 + 2 * platform::ToolOutlineWidth,
                                         height + platform::ToolCaptionHeight + 2 * platform::ToolOutlineWidth);
        }
        platform::CloseWindow(WindowUpdate);
    }
};

class RenderEnglishTest : public RenderTest {};

class RenderSpanishTest : public RenderTest {
protected:
    std::string SettingsFile() const override { return "IDIOMA=spanish\r\n"; }
};

TEST_F(RenderEnglishTest, MainWindow)
{
    RenderDisabledAndOpenList("english");
    RenderAtBothSizes("english");
}

TEST_F(RenderSpanishTest, MainWindow)
{
    RenderDisabledAndOpenList("spanish");
    RenderAtBothSizes("spanish");
}

TEST_F(RenderEnglishTest, UpdateWindow)
{
    RenderUpdateWindow("english");
}

TEST_F(RenderSpanishTest, UpdateWindow)
{
    RenderUpdateWindow("spanish");
}

} // namespace
