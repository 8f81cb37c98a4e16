#include "app/main_loop.h"

#include "app/donate.h"
#include "app/frame_globals.h"
#include "app/gadget_ids.h"
#include "app/program.h"
#include "app/settings_file.h"
#include "app/settings_vars.h"
#include "app/start_scrape.h"
#include "app/language.h"

#include <string>

namespace app {
namespace {

std::int8_t CheckBoxState(int gadget)
{
    return platform::GetGadgetState(gadget) > 0 ? 1 : 0;
}

void Tick(int gadget, std::int8_t& variable)
{
    platform::SetGadgetState(gadget, 1);
    variable = 1;
}

void OnSaveSettingsButton()
{
    if (SaveSettings()) {
        platform::MessageRequester("Info", Message(0), platform::MessageOk | platform::MessageIconInformation);
    } else {
        platform::MessageRequester("Error", Message(1) + " 'Quorvane.cfg'\r\n\r\n" + Message(2),
            platform::MessageOk | platform::MessageIconError);
    }
}

void OnLanguageChosen()
{
    LanguageName = platform::GetGadgetText(ComboBoxIdioma);
    platform::MessageRequester("Info",
        "[English]: The language will change when you restart the program.\r\n\r\n"
        "[Spanish]: El idioma cambiará cuando vuelvas a iniciar el programa.",
        platform::MessageOk | platform::MessageIconInformation);
}

} // namespace

void DispatchGadgetEvent(int gadget)
{
    switch (gadget) {
    case CheckBoxMantenerURLBASE:
        KeepBaseUrl = CheckBoxState(gadget);
        platform::DisableGadget(CheckBoxComprobarUrlFueraDeUrlBase, KeepBaseUrl != 1);
        break;
    case CheckBoxComprobarUrlFueraDeUrlBase:
        CheckOutsideBase = CheckBoxState(gadget);
        break;
    case SpinNivelProfundidadMaximo:
        MaxDepth = platform::GetGadgetState(gadget);
        break;
    case ButtonImageInformacion:
    case ButtonImageFiltros:
        break;
    case ButtonImageGuardaConfiguracion:
        OnSaveSettingsButton();
        break;
    case ButtonImageFinalizar:
        CleanupBeforeExit();
        EndProgram();
    case ButtonDonar:
        OpenDonateLink();
        break;
    case ComboBoxIdioma:
        OnLanguageChosen();
        break;
    case CheckBoxGrabarArchivos:
        SaveResults = CheckBoxState(gadget);
        if (SaveResults == 0) {
            for (const int box : {CheckBoxGrabarImagenes, CheckBoxGrabarHREF, CheckBoxAExcel})
                platform::SetGadgetState(box, 0);
            SaveImages = 0;
            KeepUrls = 0;
            ExportExcel = 0;
        }
        break;
    case CheckBoxPalabrasMinimo:
        MinWordsActive = CheckBoxState(gadget);
        platform::DisableGadget(ComboBoxPalabrasMinimo, MinWordsActive != 1);
        break;
    case ComboBoxPalabrasMinimo:
        MinWordsIndex = platform::GetGadgetState(gadget);
        break;
    case CheckBoxGrabarImagenes:
        SaveImages = CheckBoxState(gadget);
        if (SaveImages)
            Tick(CheckBoxGrabarArchivos, SaveResults);
        break;
    case CheckBoxGrabarImagenesExternas:
        KeepExternalImages = CheckBoxState(gadget);
        if (KeepExternalImages)
            Tick(CheckBoxGrabarImagenes, SaveImages);
        break;
    case OptionMetodo1:
        Method = 1;
        break;
    case OptionMetodo2:
        Method = 2;
        break;
    case CheckBoxGrabarHREF:
        KeepUrls = CheckBoxState(gadget);
        if (KeepUrls)
            Tick(CheckBoxGrabarArchivos, SaveResults);
        break;
    case OptionBlogWP:
        BlogType = "WP";
        break;
    case OptionBlogDesconocido:
        BlogType = "DESCONOCIDO";
        break;
    case ButtonIniciar:
        StartScrape();
        break;
    case ButtonLogsClear:
        platform::SetGadgetText(EditorLogs, "");
        break;
    case CheckBoxAExcel:
        ExportExcel = CheckBoxState(gadget);
        if (ExportExcel)
            Tick(CheckBoxGrabarArchivos, SaveResults);
        break;
    default:
        break;
    }
}

void HandleMainEvent(const platform::GuiEvent& event)
{
    LastEvent = static_cast<std::int64_t>(event.kind);
    LastEventGadget = event.gadget;
    LastEventWindow = event.window;
    if (event.kind == platform::EventKind::CloseWindow) {
        if (event.window == WindowPrincipal)
            QuitRequested = 1;
    } else if (event.kind == platform::EventKind::Gadget) {
        DispatchGadgetEvent(event.gadget);
    }
}

void RunMainLoop()
{
    while (QuitRequested == 0)
        HandleMainEvent(platform::WaitWindowEvent());
}

} // namespace app
