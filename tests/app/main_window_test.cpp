/*
 * Checks the main window that the MainWindowTest fixture builds. It covers the defaults shown when
 * no settings are given, the start-up update check, where controls sit and what their texts are,
 * tooltips, and the colour registry. It also covers how clicks on check boxes, options and combos
 * change both the gadget states and the app globals such as SaveResults, KeepBaseUrl,
 * MinWordsIndex and BlogType. Subclasses override SettingsFile() to supply the settings text
 * applied at start-up. Tests drive input through Click, PumpUntilGadgetEvent and HandleMainEvent,
 * then inspect the message boxes recorded in startupBoxes_ and boxes_ and the links recorded in
 * browsed_.
 */
#include "core/settings_file.h"
#include "main_window_fixture.h"

#include <optional>

namespace {

using namespace app;
using namespace core;
using platform::GadgetHeight;
using platform::GadgetWidth;
using platform::GadgetX;
using platform::GadgetY;
using platform::GetGadgetState;
using platform::GetGadgetText;
using platform::IsGadgetDisabled;
using platform::IsGadgetHidden;

TEST_F(MainWindowTest, ShowsTheDefaultsWithoutASettingsFile)
{
    EXPECT_EQ(platform::GetWindowTitle(WindowPrincipal), "Quorvane - v2.6a");
    EXPECT_EQ(GetGadgetText(ComboBoxIdioma), "English");
    EXPECT_EQ(platform::CountGadgetItems(ComboBoxIdioma), 2);
    EXPECT_EQ(GetGadgetState(CheckBoxMantenerURLBASE), 0);
    EXPECT_EQ(GetGadgetState(CheckBoxComprobarUrlFueraDeUrlBase), 0);
    // With KeepBaseUrl cleared by default, the check-outside box starts disabled;
    // KeepBaseUrlEnablesCheckOutside shows it follows that box.
    EXPECT_TRUE(IsGadgetDisabled(CheckBoxComprobarUrlFueraDeUrlBase));
    EXPECT_EQ(GetGadgetText(SpinNivelProfundidadMaximo), "0");
    // Streaming the gadget id names the failing control, since one EXPECT covers the whole list.
    for (const int ticked : {CheckBoxGrabarArchivos, CheckBoxPalabrasMinimo, CheckBoxGrabarImagenes, CheckBoxGrabarHREF,
                             CheckBoxAExcel, OptionBlogWP, OptionMetodo1})
        EXPECT_EQ(GetGadgetState(ticked), 1) << ticked;
    EXPECT_EQ(GetGadgetState(CheckBoxGrabarImagenesExternas), 0);
    EXPECT_EQ(GetGadgetState(OptionBlogDesconocido), 0);
    EXPECT_FALSE(IsGadgetDisabled(ComboBoxPalabrasMinimo));
    EXPECT_EQ(GetGadgetText(ComboBoxPalabrasMinimo), "300");
    EXPECT_EQ(platform::CountGadgetItems(ComboBoxPalabrasMinimo), 15);
    EXPECT_EQ(platform::GetGadgetItemText(ComboBoxPalabrasMinimo, 0), "50");
    EXPECT_EQ(platform::GetGadgetItemText(ComboBoxPalabrasMinimo, 14), "5000");
    EXPECT_EQ(GetGadgetText(miStatusBar1), "Waiting");
    EXPECT_EQ(GetGadgetText(miStatusBar2), "Th: 0 - Added: 0 - Saved: 0 - IMGs: 0");
    EXPECT_EQ(GetGadgetText(StringUrlOrigen), "");
    EXPECT_EQ(GetGadgetState(PanelP), 0);
    for (const int hidden :
         {ButtonImageProjectoNuevo, ButtonImageProjectoCargar, ButtonImageProjectoGrabar, CheckBoxDesconocidoSiNoEsWP,
          Text32_33_89, TextProyectoActual, OptionMetodo1, OptionMetodo2})
        EXPECT_TRUE(IsGadgetHidden(hidden)) << hidden;
    // The method options are both hidden and disabled, yet OptionMetodo1 is ticked and Method is
    // 1.
    EXPECT_TRUE(IsGadgetDisabled(OptionMetodo1));
    EXPECT_TRUE(IsGadgetDisabled(OptionMetodo2));
    EXPECT_FALSE(IsGadgetHidden(ButtonCancelarParcial));
    EXPECT_FALSE(IsGadgetDisabled(ButtonCancelarParcial));
    EXPECT_EQ(Method, 1);
    EXPECT_EQ(BlogType, "WP");
}

TEST_F(MainWindowTest, StartUpUpdateCheckAsksForADownloadToolAndGoesOn)
{
    // The start-up update check leaves exactly one box, a Yes/No warning that the download tool is
    // missing; no link is opened and the update window is not left open.
    ASSERT_EQ(startupBoxes_.size(), 1u);
    EXPECT_EQ(startupBoxes_[0].title, "WGET NO ENCONTRADO");
    EXPECT_EQ(startupBoxes_[0].flags, platform::MessageYesNo | platform::MessageIconWarning);
    EXPECT_TRUE(browsed_.empty());
    EXPECT_FALSE(platform::IsWindow(WindowUpdate));
    EXPECT_TRUE(platform::IsWindow(WindowPrincipal));
    // A successful click proves the main window is no longer blocked by the start-up box.
    EXPECT_TRUE(Click(CheckBoxMantenerURLBASE)); // window 1 takes input again
    EXPECT_EQ(KeepBaseUrl, 1);
}

TEST_F(MainWindowTest, ControlsSitInTheirParents)
{
    // Each row is gadget id, x, y, width and height as the platform reports them; every gadget,
    // nested or not, must report WindowPrincipal as its window.
    const struct {
        int gadget, x, y, w, h;
    } places[] = {
        {ContainerTop, 10, 5, 785, 75},
        {ButtonImageFinalizar, 705, 15, 65, 45},
        {ImageLogo, 5, 10, 216, 52},
        {ComboBoxIdioma, 465, 15, 80, 20},
        {ContainerOptions, 5, 110, 530, 120},
        {StringUrlOrigen, 15, 35, 500, 25},
        {SpinNivelProfundidadMaximo, 440, 65, 75, 25},
        {PanelP, 10, 235, 520, 140},
        {CheckBoxGrabarHREF, 295, 14, 170, 24},
        {StringTags2Extract, 215, 24, 275, 69},
        {CheckBoxAExcel, 20, 20, 140, 20},
        {ContainerStatus, 0, 579, 790, 20},
        {miStatusBar2, 500, 1, 285, 16},
        {ButtonIniciar, 565, 130, 225, 155},
        {EditorLogs, 10, 385, 780, 185},
    };
    for (const auto& p : places) {
        // Tags every failure in the loop with the gadget id of the row being checked.
        SCOPED_TRACE(p.gadget);
        EXPECT_EQ(platform::GadgetWindow(p.gadget), WindowPrincipal);
        EXPECT_EQ(GadgetX(p.gadget), p.x);
        EXPECT_EQ(GadgetY(p.gadget), p.y);
        EXPECT_EQ(GadgetWidth(p.gadget), p.w);
        EXPECT_EQ(GadgetHeight(p.gadget), p.h);
    }
    EXPECT_EQ(platform::GetGadgetItemText(PanelP, 0), "Scraper Options");
    EXPECT_EQ(platform::GetGadgetItemText(PanelP, 1), "Blog Type");
    EXPECT_EQ(platform::GetGadgetItemText(PanelP, 2), "Export Options");
    EXPECT_EQ(GetGadgetText(StringTags2Extract), "h1, h2, h3, h4, h5, h6, p, table");
    EXPECT_EQ(GetGadgetText(ButtonIniciar), "Start");
    EXPECT_EQ(GetGadgetText(Text32_33), "Domain to crawl (include http:// or https://)");
}

// The "Keep URLs" tooltip names a link in markup: it must show that markup, not a link.
TEST_F(MainWindowTest, TooltipsShowTheirTextAsWritten)
{
    // Raw string, so the quotes and angle brackets are compared literally.
    EXPECT_EQ(platform::ShownToolTipText(CheckBoxGrabarHREF), R"(Keep <a href="http://url">AnchorText</a>)");
    EXPECT_EQ(platform::ShownToolTipText(ButtonImageInformacion), "Information");
}

TEST_F(MainWindowTest, RegisteredColoursAnswerForTheirControlsOnly)
{
    // Lookup goes by the native handle, not the gadget id.
    const std::optional<GadgetColorEntry> keepBase =
        LookUpGadgetColors(platform::GadgetHandle(CheckBoxMantenerURLBASE));
    ASSERT_TRUE(keepBase.has_value());
    EXPECT_EQ(keepBase->TextColor, platform::Rgb(255, 255, 255));
    // The stored colours are compared as raw numbers, exactly as registered.
    EXPECT_EQ(keepBase->BackColor, 3);
    const std::optional<GadgetColorEntry> language = LookUpGadgetColors(platform::GadgetHandle(ComboBoxIdioma));
    ASSERT_TRUE(language.has_value());
    EXPECT_EQ(language->BackColor, 197379);
    const std::optional<GadgetColorEntry> images = LookUpGadgetColors(platform::GadgetHandle(CheckBoxGrabarImagenes));
    ASSERT_TRUE(images.has_value());
    EXPECT_EQ(images->BackColor, 0);
    // Controls that were never registered, and a zero handle, yield no entry.
    EXPECT_FALSE(LookUpGadgetColors(platform::GadgetHandle(ButtonIniciar)).has_value());
    EXPECT_FALSE(LookUpGadgetColors(0).has_value());

    const std::size_t entries = GadgetColors.size();
    // Registering a gadget that already has an entry replaces it in place: the count stays the
    // same and the new back colour is returned.
    RegisterGadgetColors(CheckBoxGrabarImagenes, platform::Rgb(1, 2, 3), platform::Rgb(4, 5, 6));
    EXPECT_EQ(GadgetColors.size(), entries);
    EXPECT_EQ(LookUpGadgetColors(platform::GadgetHandle(CheckBoxGrabarImagenes))->BackColor, platform::Rgb(4, 5, 6));
}

class SettingsShownTest : public MainWindowTest {
protected:
    std::string SettingsFile() const override
    {
        // Values use CRLF line ends and lower-case words such as spanish and wp, which the window
        // must still map onto its controls.
        return "IDIOMA=spanish\r\nMANTENER_URL_BASE=1\r\nCHECK_OUTSIDE_URL_BASE=1\r\n"
               "NIVEL_PROFUNDIDAD_MAXIMA=25\r\nMIN_NUM_PALABRAS_ACTIVO=0\r\n"
               "MIN_NUM_PALABRAS_SELECCIONADAS=14\r\nGRABAR_IMAGENES_MANTENER_EXTERNAS=1\r\n"
               "EXPORTAR_EXCEL=0\r\nMETODO=2\r\nTIPO_BLOG=wp\r\n";
    }
};

TEST_F(SettingsShownTest, ControlsShowTheSavedSettings)
{
    // The saved value spanish is shown as the combo item Spanish.
    EXPECT_EQ(GetGadgetText(ComboBoxIdioma), "Spanish");
    EXPECT_EQ(GetGadgetState(CheckBoxMantenerURLBASE), 1);
    EXPECT_FALSE(IsGadgetDisabled(CheckBoxComprobarUrlFueraDeUrlBase));
    EXPECT_EQ(GetGadgetState(CheckBoxComprobarUrlFueraDeUrlBase), 1);
    EXPECT_EQ(GetGadgetText(SpinNivelProfundidadMaximo), "25");
    EXPECT_EQ(GetGadgetState(CheckBoxPalabrasMinimo), 0);
    EXPECT_TRUE(IsGadgetDisabled(ComboBoxPalabrasMinimo));
    // Index 14 from MIN_NUM_PALABRAS_SELECCIONADAS is the last of the 15 items, 5000; the combo
    // keeps its choice while it is disabled.
    EXPECT_EQ(GetGadgetText(ComboBoxPalabrasMinimo), "5000");
    EXPECT_EQ(GetGadgetState(CheckBoxGrabarImagenesExternas), 1);
    EXPECT_EQ(GetGadgetState(CheckBoxAExcel), 0);
    // With TIPO_BLOG=wp in lower case, the unknown-blog option ends up ticked.
    EXPECT_EQ(GetGadgetState(OptionBlogDesconocido), 1);
    // METODO=2 sets Method to 2, while OptionMetodo1 stays ticked.
    EXPECT_EQ(GetGadgetState(OptionMetodo1), 1);
    EXPECT_EQ(Method, 2);
    // The texts follow the language read at start-up.
    EXPECT_EQ(GetGadgetText(ButtonIniciar), "Iniciar");
    EXPECT_EQ(platform::GetGadgetItemText(PanelP, 2), "Opciones de Exportado");
    EXPECT_EQ(GetGadgetText(miStatusBar1), "A la espera");
}

// A depth beyond the field's range is kept and used as saved; the field shows the nearest value
// it can show instead of what a cut to 32 bits gives (0, "no limit").
class LargeDepthTest : public MainWindowTest {
protected:
    std::string SettingsFile() const override { return "NIVEL_PROFUNDIDAD_MAXIMA=4294967296\r\n"; }
};

TEST_F(LargeDepthTest, SpinFieldShowsTheNearestValueItCanShow)
{
    EXPECT_EQ(GetGadgetText(SpinNivelProfundidadMaximo), "99999");
    // 4294967296 is 2^32, the smallest value whose low 32 bits are all zero.
    EXPECT_EQ(MaxDepth, 4294967296);
}

TEST_F(MainWindowTest, SaveResultsCascade)
{
    ASSERT_TRUE(Click(CheckBoxGrabarImagenesExternas)); // ticks 30 (already ticked)
    ASSERT_EQ(KeepExternalImages, 1);
    // Clearing the save-results box also clears the image, link and Excel boxes and their globals,
    // but not the external-images box.
    ASSERT_TRUE(Click(CheckBoxGrabarArchivos)); // clear 27
    EXPECT_EQ(SaveResults, 0);
    for (const int cleared : {CheckBoxGrabarImagenes, CheckBoxGrabarHREF, CheckBoxAExcel})
        EXPECT_EQ(GetGadgetState(cleared), 0) << cleared;
    EXPECT_EQ(SaveImages, 0);
    EXPECT_EQ(KeepUrls, 0);
    EXPECT_EQ(ExportExcel, 0);
    EXPECT_EQ(GetGadgetState(CheckBoxGrabarImagenesExternas), 1);
    EXPECT_EQ(KeepExternalImages, 1);

    // Clearing and ticking 31 again: 30 follows, 27 does not.
    ASSERT_TRUE(Click(CheckBoxGrabarImagenesExternas));
    ASSERT_TRUE(Click(CheckBoxGrabarImagenesExternas));
    EXPECT_EQ(GetGadgetState(CheckBoxGrabarImagenes), 1);
    EXPECT_EQ(SaveImages, 1);
    EXPECT_EQ(GetGadgetState(CheckBoxGrabarArchivos), 0);
    EXPECT_EQ(SaveResults, 0);
}

TEST_F(MainWindowTest, TickingAnOutputOptionTicksSaveResults)
{
    for (const int box : {CheckBoxGrabarImagenes, CheckBoxGrabarHREF, CheckBoxAExcel}) {
        SCOPED_TRACE(box);
        // Switches PanelP to the tab holding the box before clicking it: 2 (Export Options) for
        // the Excel box and 0 (Scraper Options) for the others.
        platform::SetGadgetState(PanelP, box == CheckBoxAExcel ? 2 : 0);
        ASSERT_TRUE(Click(CheckBoxGrabarArchivos)); // clear 27, which clears box
        ASSERT_EQ(GetGadgetState(box), 0);
        ASSERT_TRUE(Click(box));
        EXPECT_EQ(GetGadgetState(CheckBoxGrabarArchivos), 1);
        EXPECT_EQ(SaveResults, 1);
        // Clearing it again leaves 27 alone.
        ASSERT_TRUE(Click(box));
        EXPECT_EQ(GetGadgetState(CheckBoxGrabarArchivos), 1);
        EXPECT_EQ(SaveResults, 1);
        ASSERT_TRUE(Click(CheckBoxGrabarArchivos)); // tick 27 again for the next round
    }
    // Each round ends with the box cleared, so all three globals are 0 after the loop.
    EXPECT_EQ(SaveImages, 0);
    EXPECT_EQ(KeepUrls, 0);
    EXPECT_EQ(ExportExcel, 0);
}

TEST_F(MainWindowTest, KeepBaseUrlEnablesCheckOutside)
{
    ASSERT_TRUE(Click(CheckBoxMantenerURLBASE));
    EXPECT_EQ(KeepBaseUrl, 1);
    EXPECT_FALSE(IsGadgetDisabled(CheckBoxComprobarUrlFueraDeUrlBase));
    ASSERT_TRUE(Click(CheckBoxComprobarUrlFueraDeUrlBase));
    EXPECT_EQ(CheckOutsideBase, 1);
    // Clearing KeepBaseUrl only disables the check-outside box: its tick and CheckOutsideBase both
    // stay at 1.
    ASSERT_TRUE(Click(CheckBoxMantenerURLBASE));
    EXPECT_EQ(KeepBaseUrl, 0);
    EXPECT_TRUE(IsGadgetDisabled(CheckBoxComprobarUrlFueraDeUrlBase));
    EXPECT_EQ(GetGadgetState(CheckBoxComprobarUrlFueraDeUrlBase), 1);
    EXPECT_EQ(CheckOutsideBase, 1);
}

TEST_F(MainWindowTest, MinimumWordsEnablesItsCombo)
{
    // The minimum-words box starts ticked, so the first click clears it and disables the combo.
    ASSERT_TRUE(Click(CheckBoxPalabrasMinimo));
    EXPECT_EQ(MinWordsActive, 0);
    EXPECT_TRUE(IsGadgetDisabled(ComboBoxPalabrasMinimo));
    ASSERT_TRUE(Click(CheckBoxPalabrasMinimo));
    EXPECT_EQ(MinWordsActive, 1);
    EXPECT_FALSE(IsGadgetDisabled(ComboBoxPalabrasMinimo));
    // PumpUntilGadgetEvent processes events until the combo's event arrives; MinWordsIndex records
    // the item index (14), not the shown value.
    platform::SimulateComboChoice(ComboBoxPalabrasMinimo, 14);
    ASSERT_TRUE(PumpUntilGadgetEvent(ComboBoxPalabrasMinimo));
    EXPECT_EQ(MinWordsIndex, 14);
}

// The list shows fewer rows than it has values; the rest are reached through its scroll bar.
TEST_F(MainWindowTest, EveryMinimumWordsValueCanBeChosenWithTheMouse)
{
    const int count = platform::CountGadgetItems(ComboBoxPalabrasMinimo);
    ASSERT_EQ(count, 15);
    // Starts with the last item, so the first pick is one only reachable through the scroll bar.
    for (int item = count - 1; item >= 0; --item) {
        SCOPED_TRACE(item);
        ASSERT_TRUE(platform::SimulateComboListPick(ComboBoxPalabrasMinimo, item));
        ASSERT_TRUE(PumpUntilGadgetEvent(ComboBoxPalabrasMinimo));
        EXPECT_EQ(MinWordsIndex, item);
        EXPECT_EQ(GetGadgetText(ComboBoxPalabrasMinimo), platform::GetGadgetItemText(ComboBoxPalabrasMinimo, item));
    }
}

TEST_F(MainWindowTest, BlogTypeOptions)
{
    // Tab 1 is Blog Type, where the two blog options are.
    platform::SetGadgetState(PanelP, 1);
    ASSERT_TRUE(Click(OptionBlogDesconocido));
    EXPECT_EQ(BlogType, "DESCONOCIDO");
    EXPECT_EQ(GetGadgetState(OptionBlogWP), 0);
    ASSERT_TRUE(Click(OptionBlogWP));
    EXPECT_EQ(BlogType, "WP");
}

TEST_F(MainWindowTest, LanguageChoiceShowsTheRestartNotice)
{
    platform::SimulateComboChoice(ComboBoxIdioma, 1);
    ASSERT_TRUE(PumpUntilGadgetEvent(ComboBoxIdioma));
    // LanguageName changes at once, but the texts on screen do not.
    EXPECT_EQ(LanguageName, "Spanish");
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].title, "Info");
    EXPECT_EQ(boxes_[0].text,
              "[English]: The language will change when you restart the program.\r\n\r\n"
              "[Spanish]: El idioma cambiará cuando vuelvas a iniciar el programa.");
    EXPECT_EQ(boxes_[0].flags, platform::MessageOk | platform::MessageIconInformation);
    // The texts on screen stay; the next start reads the language as chosen.
    EXPECT_EQ(GetGadgetText(ButtonIniciar), "Start");
    ASSERT_TRUE(SaveSettings());
    // The chosen language is written with the combo's capitalisation, unlike the default english
    // written in SaveButtonReportsSuccessAndFailure.
    EXPECT_TRUE(ReadFile("Quorvane.cfg").starts_with("IDIOMA=Spanish\r\n"));
    // Reloading the language texts picks up the newly chosen language, giving the Spanish text for
    // the Start button.
    LoadLanguageTexts();
    EXPECT_EQ(LanguageName, "Spanish");
    EXPECT_EQ(LangText("Gadget_Principal_ButtonIniciar"), "Iniciar");
}

TEST_F(MainWindowTest, SaveButtonReportsSuccessAndFailure)
{
    ASSERT_TRUE(Click(ButtonImageGuardaConfiguracion));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].title, "Info");
    EXPECT_EQ(boxes_[0].text, "Successfully saved configuration");
    EXPECT_EQ(ReadFile("Quorvane.cfg").substr(0, 16), "IDIOMA=english\r\n");

    // Points ProgramDir at a folder that does not exist, so the write fails; the fixture's
    // TearDown restores the saved ProgramDir.
    ProgramDir = (dir_ / "missing").string() + "/";
    ASSERT_TRUE(Click(ButtonImageGuardaConfiguracion));
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[1].title, "Error");
    EXPECT_EQ(boxes_[1].text,
              "Couldn't write to file 'Quorvane.cfg'\r\n\r\nMake sure you have read access to the program folder.");
    EXPECT_EQ(boxes_[1].flags, platform::MessageOk | platform::MessageIconError);
}

TEST_F(MainWindowTest, ClearLogDonateAndIdleStart)
{
    platform::SetGadgetText(EditorLogs, "a line");
    ASSERT_TRUE(Click(ButtonLogsClear));
    EXPECT_EQ(GetGadgetText(EditorLogs), "");

    ASSERT_TRUE(Click(ButtonDonar));
    ASSERT_EQ(browsed_.size(), 1u);
    EXPECT_EQ(browsed_[0], "https://quorvane.invalid/donate/");
    // DonateLinkText is empty after the donate click.
    EXPECT_EQ(DonateLinkText, "");

    // Start with an empty URL field: the Start handler's URL check answers.
    ASSERT_TRUE(Click(ButtonIniciar));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].title, "Info");
}

TEST_F(MainWindowTest, CloseRequestEndsTheLoop)
{
    platform::SimulateCloseRequest(WindowPrincipal);
    // Bounded at 100 waits so a lost close event fails the test instead of hanging it.
    for (int turn = 0; turn < 100 && QuitRequested == 0; ++turn)
        HandleMainEvent(platform::WaitWindowEvent(20));
    EXPECT_EQ(QuitRequested, 1);
    EXPECT_EQ(LastEvent, static_cast<std::int64_t>(platform::EventKind::CloseWindow));
    EXPECT_EQ(LastEventWindow, WindowPrincipal);
    // Handling the close request only sets QuitRequested and records the event; the window itself
    // stays open.
    EXPECT_TRUE(platform::IsWindow(WindowPrincipal));
}

} // namespace
