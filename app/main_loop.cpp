/*
 * Runs the main window's event loop and maps each gadget event to its action. RunMainLoop waits
 * for events until QuitRequested is set, and HandleMainEvent records every event before acting on
 * it. DispatchGadgetEvent copies control states into the core settings variables and keeps linked
 * check boxes consistent. It also opens the About and filter dialogs, which run event loops of
 * their own and return here when closed.
 */
#include "app/main_loop.h"

#include "app/about_window.h"
#include "app/donate.h"
#include "app/filters_window.h"
#include "app/frame_globals.h"
#include "app/gadget_ids.h"
#include "app/program.h"
#include "app/start_scrape.h"
#include "core/language.h"
#include "core/program_exit.h"
#include "core/program_state.h"
#include "core/settings_file.h"
#include "core/settings_vars.h"

#include <string>

namespace app {
namespace {

std::int8_t CheckBoxState(int gadget)
{
    // Any positive state counts as ticked; everything else counts as 0.
    return platform::GetGadgetState(gadget) > 0 ? 1 : 0;
}

// Ticks the box and sets its variable together, so the variable does not wait on an event from the
// box.
void Tick(int gadget, std::int8_t& variable)
{
    platform::SetGadgetState(gadget, 1);
    variable = 1;
}

void OnSaveSettingsButton()
{
    // Message 0 reports success. On failure, messages 1 and 2 surround the settings file name.
    if (core::SaveSettings()) {
        platform::MessageRequester("Info", core::Message(0), platform::MessageOk | platform::MessageIconInformation);
    } else {
        platform::MessageRequester("Error", core::Message(1) + " 'Quorvane.cfg'\r\n\r\n" + core::Message(2),
                                   platform::MessageOk | platform::MessageIconError);
    }
}

void OnLanguageChosen()
{
    // Only the name is stored; the message says the change takes effect on the next start.
    core::LanguageName = platform::GetGadgetText(ComboBoxIdioma);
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
        core::KeepBaseUrl = CheckBoxState(gadget);
        // The dependent box is enabled only while KeepBaseUrl is exactly 1.
        platform::DisableGadget(CheckBoxComprobarUrlFueraDeUrlBase, core::KeepBaseUrl != 1);
        break;
    case CheckBoxComprobarUrlFueraDeUrlBase:
        core::CheckOutsideBase = CheckBoxState(gadget);
        break;
    case SpinNivelProfundidadMaximo:
        core::MaxDepth = platform::GetGadgetState(gadget);
        break;
    case ButtonImageInformacion:
        ShowAboutDialog();
        break;
    case ButtonImageFiltros:
        ShowFiltersDialog();
        break;
    case ButtonImageGuardaConfiguracion:
        OnSaveSettingsButton();
        break;
    case ButtonImageFinalizar:
        core::CleanupBeforeExit();
        core::EndProgram();
    case ButtonDonar:
        OpenDonateLink();
        break;
    case ComboBoxIdioma:
        OnLanguageChosen();
        break;
    case CheckBoxGrabarArchivos:
        core::SaveResults = CheckBoxState(gadget);
        // Unticking the save box clears the three boxes that depend on it, both on screen and in
        // their variables. Ticking it changes nothing else.
        if (core::SaveResults == 0) {
            for (const int box : {CheckBoxGrabarImagenes, CheckBoxGrabarHREF, CheckBoxAExcel})
                platform::SetGadgetState(box, 0);
            core::SaveImages = 0;
            core::KeepUrls = 0;
            core::ExportExcel = 0;
        }
        break;
    case CheckBoxPalabrasMinimo:
        core::MinWordsActive = CheckBoxState(gadget);
        platform::DisableGadget(ComboBoxPalabrasMinimo, core::MinWordsActive != 1);
        break;
    case ComboBoxPalabrasMinimo:
        core::MinWordsIndex = platform::GetGadgetState(gadget);
        break;
    case CheckBoxGrabarImagenes:
        core::SaveImages = CheckBoxState(gadget);
        // Each dependent option ticks the box it relies on; ticking images also ticks saving
        // results.
        if (core::SaveImages)
            Tick(CheckBoxGrabarArchivos, core::SaveResults);
        break;
    case CheckBoxGrabarImagenesExternas:
        core::KeepExternalImages = CheckBoxState(gadget);
        // External images tick only the images box, one step up the chain.
        if (core::KeepExternalImages)
            Tick(CheckBoxGrabarImagenes, core::SaveImages);
        break;
    case OptionMetodo1:
        // The method comes from which option sent the event, not from reading the option's state.
        core::Method = 1;
        break;
    case OptionMetodo2:
        core::Method = 2;
        break;
    case CheckBoxGrabarHREF:
        core::KeepUrls = CheckBoxState(gadget);
        if (core::KeepUrls)
            Tick(CheckBoxGrabarArchivos, core::SaveResults);
        break;
    case OptionBlogWP:
        // The strings stored here are later tested by ApplySettingsToGadgets, which checks only
        // for WP.
        core::BlogType = "WP";
        break;
    case OptionBlogDesconocido:
        core::BlogType = "DESCONOCIDO";
        break;
    case ButtonIniciar:
        StartScrape();
        break;
    case ButtonLogsClear:
        platform::SetGadgetText(EditorLogs, "");
        break;
    case CheckBoxAExcel:
        core::ExportExcel = CheckBoxState(gadget);
        if (core::ExportExcel)
            Tick(CheckBoxGrabarArchivos, core::SaveResults);
        break;
    default:
        break;
    }
}

void HandleMainEvent(const platform::GuiEvent& event)
{
    // Recorded before any action, so handlers reached from here can read the event that led to
    // them.
    LastEvent = static_cast<std::int64_t>(event.kind);
    LastEventGadget = event.gadget;
    LastEventWindow = event.window;
    if (event.kind == platform::EventKind::CloseWindow) {
        // Close requests of other windows are ignored here.
        if (event.window == WindowPrincipal)
            core::QuitRequested = 1;
    } else if (event.kind == platform::EventKind::Gadget) {
        DispatchGadgetEvent(event.gadget);
    }
}

void RunMainLoop()
{
    // The flag is tested before each wait, so a flag set while handling an event ends the loop
    // once that handler returns.
    while (core::QuitRequested == 0)
        HandleMainEvent(platform::WaitWindowEvent());
}

} // namespace app
