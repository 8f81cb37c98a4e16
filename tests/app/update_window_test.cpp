// Window 4 as the update check opens it: every control with its text in the language in use,
// its place and its colours.
#include "app/update_window.h"
#include "main_window_fixture.h"
#include "tools/update_window_ids.h"

#include <algorithm>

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
    const auto entry = std::find_if(GadgetColors.begin(), GadgetColors.end(),
        [](const GadgetColorEntry& e) { return e.Gadget == tools::CheckBox_ComprobarActualizacion; });
    ASSERT_NE(entry, GadgetColors.end());
    EXPECT_EQ(entry->TextColor, platform::Rgb(255, 255, 255));
    EXPECT_EQ(entry->BackColor, platform::Rgb(3, 0, 0));
    EXPECT_EQ(LookUpGadgetColors(platform::GadgetHandle(tools::CheckBox_ComprobarActualizacion))->Gadget,
        tools::CheckBox_ComprobarActualizacion);
}

TEST_F(UpdateWindowTest, EnglishTexts)
{
    ExpectTexts("Online Update", {{tools::Frame3D69, ""}, {tools::Text73, "Your Version:"}, {tools::Text_VersionLocal, "VersionLocal"},
                                     {tools::Frame3D69_70, ""}, {tools::Text74, "Last Version:"}, {tools::Text_VersionInternet, "Downloading...."},
                                     {tools::Button_Descargar, "Download New Version"}, {tools::Button_Cancelar, "Exit"},
                                     {tools::Text_Downloading, "Download progress"}, {tools::Text_DownloadingB, "File"},
                                     {tools::Text_DownloadingCurrentFile, "(1 de 10)"},
                                     {tools::CheckBox_ComprobarActualizacion, "Search Updates on program starts"}});
}

TEST_F(UpdateWindowSpanishTest, SpanishTexts)
{
    ExpectTexts("Actualización OnLine",
        {{tools::Text73, "Tu versión:"}, {tools::Text_VersionLocal, "VersionLocal"}, {tools::Text74, "Última Versión:"},
            {tools::Text_VersionInternet, "Descargando...."}, {tools::Button_Descargar, "Descargar  Nueva Versión"},
            {tools::Button_Cancelar, "Salir"}, {tools::Text_Downloading, "Progreso de descarga"}, {tools::Text_DownloadingB, "Archivo"},
            {tools::Text_DownloadingCurrentFile, "(1 de 10)"},
            {tools::CheckBox_ComprobarActualizacion, "Buscar actualización al inicio del programa"}});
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
