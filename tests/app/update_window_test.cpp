// Window 4 as the update check opens it: every control with its text in the language in use,
// its place and its colours; the outline it draws around itself and the title bar by which the
// user moves it.
#include "app/update_window.h"
#include "main_window_fixture.h"
#include "render_check.h"
#include "tools/update_window_ids.h"

#include <algorithm>
#include <cstdlib>

namespace {

using namespace app;

constexpr unsigned kUpdateFlags = platform::WindowScreenCentered | platform::WindowTool | platform::WindowInvisible;

class UpdateWindowTest : public MainWindowTest {
protected:
    void TearDown() override
    {
        platform::CloseWindow(WindowUpdate);
        MainWindowTest::TearDown();
    }
    void ExpectTexts(const char* title, const std::vector<std::pair<int, std::string>>& texts)
    {
        ASSERT_NE(OpenUpdateWindow(0, 0, 305, 350, kUpdateFlags), 0u);
        EXPECT_EQ(platform::GetWindowTitle(WindowUpdate), title);
        for (const auto& [gadget, text] : texts)
            EXPECT_EQ(platform::GetGadgetText(gadget), text) << gadget;
    }
};

class UpdateWindowSpanishTest : public UpdateWindowTest {
protected:
    std::string SettingsFile() const override { return "IDIOMA=spanish\r\n"; }
};

TEST_F(UpdateWindowTest, EveryControlInItsPlace)
{
    const std::uintptr_t handle = OpenUpdateWindow(0, 0, 305, 350, kUpdateFlags);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(platform::WindowHandle(WindowUpdate), handle);
    EXPECT_EQ(platform::WindowWidth(WindowUpdate), 305);
    EXPECT_EQ(platform::WindowHeight(WindowUpdate), 350);
    const struct {
        int gadget, x, y, w, h;
    } places[] = {
        {tools::Frame3D69, 10, 0, 285, 50},
        {tools::Text73, 15, 20, 120, 20},
        {tools::Text_VersionLocal, 140, 20, 150, 20},
        {tools::Frame3D69_70, 10, 50, 285, 50},
        {tools::Text74, 15, 70, 120, 20},
        {tools::Text_VersionInternet, 140, 70, 150, 20},
        {tools::Button_Descargar, 70, 115, 170, 65},
        {tools::Button_Cancelar, 15, 265, 275, 40},
        {tools::Text_Downloading, 15, 190, 280, 20},
        {tools::Text_DownloadingB, 70, 210, 90, 20},
        {tools::Text_DownloadingCurrentFile, 170, 210, 120, 20},
        {tools::ProgressBarDownload, 15, 230, 275, 25},
        {tools::CheckBox_ComprobarActualizacion, 15, 320, 275, 20},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(p.gadget);
        ASSERT_TRUE(platform::IsGadget(p.gadget));
        EXPECT_EQ(platform::GadgetWindow(p.gadget), WindowUpdate);
        EXPECT_EQ(platform::GadgetX(p.gadget), p.x);
        EXPECT_EQ(platform::GadgetY(p.gadget), p.y);
        EXPECT_EQ(platform::GadgetWidth(p.gadget), p.w);
        EXPECT_EQ(platform::GadgetHeight(p.gadget), p.h);
    }
    EXPECT_EQ(platform::GetGadgetState(tools::ProgressBarDownload), 0);
    // Only the check box has registered colours: white text on RGB(3,0,0).
    const auto entry = std::find_if(GadgetColors.begin(), GadgetColors.end(), [](const GadgetColorEntry& e) {
        return e.Gadget == tools::CheckBox_ComprobarActualizacion;
    });
    ASSERT_NE(entry, GadgetColors.end());
    EXPECT_EQ(entry->TextColor, platform::Rgb(255, 255, 255));
    EXPECT_EQ(entry->BackColor, platform::Rgb(3, 0, 0));
    EXPECT_EQ(LookUpGadgetColors(platform::GadgetHandle(tools::CheckBox_ComprobarActualizacion))->Gadget,
              tools::CheckBox_ComprobarActualizacion);
}

TEST_F(UpdateWindowTest, EnglishTexts)
{
    ExpectTexts("Online Update", {{tools::Frame3D69, ""},
                                  {tools::Text73, "Your Version:"},
                                  {tools::Text_VersionLocal, "VersionLocal"},
                                  {tools::Frame3D69_70, ""},
                                  {tools::Text74, "Last Version:"},
                                  {tools::Text_VersionInternet, "Downloading...."},
                                  {tools::Button_Descargar, "Download New Version"},
                                  {tools::Button_Cancelar, "Exit"},
                                  {tools::Text_Downloading, "Download progress"},
                                  {tools::Text_DownloadingB, "File"},
                                  {tools::Text_DownloadingCurrentFile, "(1 de 10)"},
                                  {tools::CheckBox_ComprobarActualizacion, "Search Updates on program starts"}});
}

TEST_F(UpdateWindowSpanishTest, SpanishTexts)
{
    ExpectTexts("Actualización OnLine",
                {{tools::Text73, "Tu versión:"},
                 {tools::Text_VersionLocal, "VersionLocal"},
                 {tools::Text74, "Última Versión:"},
                 {tools::Text_VersionInternet, "Descargando...."},
                 {tools::Button_Descargar, "Descargar  Nueva Versión"},
                 {tools::Button_Cancelar, "Salir"},
                 {tools::Text_Downloading, "Progreso de descarga"},
                 {tools::Text_DownloadingB, "Archivo"},
                 {tools::Text_DownloadingCurrentFile, "(1 de 10)"},
                 {tools::CheckBox_ComprobarActualizacion, "Buscar actualización al inicio del programa"}});
}

// Shown without the window manager's frame, the window marks its own edges: one colour all
// round, along its title bar too, that stands out on the main window's near-black as on a
// light desktop; the inner area keeps its whole size inside it, at both heights the update
// check gives the window.
TEST_F(UpdateWindowTest, AnOutlineThatShowsOnDarkAndLightBehindIt)
{
    ASSERT_NE(OpenUpdateWindow(0, 0, 305, 350, kUpdateFlags), 0u);
    const auto luma = [](std::uint32_t rgb) {
        return (299 * int(rgb >> 16) + 587 * int((rgb >> 8) & 0xFF) + 114 * int(rgb & 0xFF)) / 1000;
    };
    for (const int height : {110, 350}) {
        SCOPED_TRACE(height);
        platform::ResizeWindow(WindowUpdate, platform::GadgetKeep, platform::GadgetKeep, platform::GadgetKeep, height);
        PumpFor(5);
        const auto image = testsupport::GrabWindow(WindowUpdate, dir_ / "update.png");
        ASSERT_TRUE(image.has_value());
        const int edge = platform::ToolOutlineWidth;
        const int width = 305 + 2 * edge;
        const int full = height + platform::ToolCaptionHeight + 2 * edge;
        ASSERT_EQ(image->width, width);
        ASSERT_EQ(image->height, full);
        const std::uint32_t outline = testsupport::PixelAt(*image, 0, 0);
        std::string otherwise; // the ring's pixels in another colour
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < full; ++y) {
                const bool ring = x < edge || y < edge || x >= width - edge || y >= full - edge;
                if (ring && testsupport::PixelAt(*image, x, y) != outline)
                    otherwise += " " + std::to_string(x) + "," + std::to_string(y);
            }
        EXPECT_EQ(otherwise, "");
        // The main window's near-black, the update window's own, a white and a light grey desktop.
        for (const std::uint32_t behind : {0x030303u, 0x030000u, 0xFFFFFFu, 0xE0E0E0u})
            EXPECT_GE(std::abs(luma(outline) - luma(behind)), 64) << std::hex << outline << " on " << behind;
        // The inner area's first and last pixels, bare of controls, in the window's colour.
        const int top = edge + platform::ToolCaptionHeight;
        EXPECT_EQ(testsupport::PixelAt(*image, edge, top), 0x030000u);
        EXPECT_EQ(testsupport::PixelAt(*image, edge + 304, top + height - 1), 0x030000u);
    }
}

// A press on the title bar and a move drag the window by as much as the pointer went; a press
// anywhere else leaves it where it is, and the window's controls still take their clicks.
TEST_F(UpdateWindowTest, DraggingTheTitleBarAloneMovesTheWindow)
{
    ASSERT_NE(OpenUpdateWindow(0, 0, 305, 350, kUpdateFlags), 0u);
    PumpFor(5);
    const int edge = platform::ToolOutlineWidth;
    const int inner = edge + platform::ToolCaptionHeight; // where the inner area starts
    const struct {
        const char* where;
        int x, y; // on the window
        bool moves;
    } presses[] = {
        {"the title bar's middle", 152, edge + platform::ToolCaptionHeight / 2, true},
        {"the title bar's top left corner", edge, edge, true},
        {"the title bar's bottom right corner", edge + 304, inner - 1, true},
        {"the inner area just below the title bar", 152, inner, false},
        {"the bare inner area", edge + 5, inner + 150, false},
        {"the download button", edge + 70 + 85, inner + 115 + 32, false},
        {"the outline above the title bar", 152, 0, false},
    };
    for (const auto& p : presses) {
        SCOPED_TRACE(p.where);
        const auto [x, y] = platform::WindowPosition(WindowUpdate);
        platform::SimulateWindowDrag(WindowUpdate, p.x, p.y, 40, 25);
        PumpFor(10);
        const std::pair<int, int> moved{x + 40, y + 25};
        EXPECT_EQ(platform::WindowPosition(WindowUpdate), p.moves ? moved : std::pair(x, y));
    }
    // Still in its place inside the window that moved.
    EXPECT_TRUE(Click(tools::Button_Cancelar));
}

TEST_F(UpdateWindowTest, AWindowThatCannotOpenMakesNothing)
{
    const std::size_t colours = GadgetColors.size();
    EXPECT_EQ(OpenUpdateWindow(0, 0, -1, -1, kUpdateFlags), 0u);
    EXPECT_FALSE(platform::IsWindow(WindowUpdate));
    for (int gadget = tools::Frame3D69; gadget <= tools::CheckBox_ComprobarActualizacion; ++gadget)
        EXPECT_FALSE(platform::IsGadget(gadget)) << gadget;
    EXPECT_EQ(GadgetColors.size(), colours);
}

} // namespace
