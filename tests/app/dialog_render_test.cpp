// Renders the About and URL-filter windows, as their dialogs show them, in English and Spanish
// into PNG files for a person to look at: $QUORVANE_BUILD_DIR/renders/ (scripts/
// render_main_window.sh runs these tests with the main window's).
#include "app/gadget_ids.h"
#include "dialog_fixture.h"
#include "render_check.h"

#include <filesystem>

namespace {

using namespace app;

class RenderDialogsTest : public DialogTest {
protected:
    // Opens a dialog with the main window's button `opener`, grabs its window once `shown`
    // holds, then ends the dialog with `end`.
    static void Grab(int opener, int window, bool (*shown)(), void (*end)(), const std::string& file, int width,
                     int height)
    {
        const std::filesystem::path path = testsupport::RenderPath(file);
        bool grabbed = false;
        RunDialog([opener] { DispatchGadgetEvent(opener); },
                  [&] {
                      ASSERT_TRUE(Eventually(shown));
                      // Time for the layout that the toolkit defers (the editor's scroll bar).
                      std::this_thread::sleep_for(std::chrono::milliseconds(200));
                      OnGui([&] { grabbed = platform::GrabWindowToPng(window, path.string()); });
                      OnGui(end);
                  },
                  end);
        ASSERT_TRUE(grabbed) << path;
        testsupport::ExpectPngOfSize(path, width, height);
    }

    static void RenderBoth(const std::string& language)
    {
        Grab(
            ButtonImageInformacion, WindowAbout, [] { return platform::IsGadget(ButtonImagePaginaWeb); },
            [] { platform::SimulateCloseRequest(WindowAbout); }, "about_" + language + ".png", 380, 235);
        Grab(
            ButtonImageFiltros, WindowFiltros, [] { return platform::IsGadget(Button_Aceptar); },
            [] { platform::SimulateLeftClick(Button_Cancelar); }, "filters_" + language + ".png", 325, 560);
    }
};

class RenderDialogsSpanishTest : public RenderDialogsTest {
protected:
    std::string SettingsFile() const override { return "IDIOMA=spanish\r\n"; }
};

TEST_F(RenderDialogsTest, AboutAndFilterWindowsInEnglish)
{
    RenderBoth("english");
}

TEST_F(RenderDialogsSpanishTest, AboutAndFilterWindowsInSpanish)
{
    RenderBoth("spanish");
}

} // namespace
