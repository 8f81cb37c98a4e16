/*
 * Runs the URL filter editor as a modal dialog. ShowFiltersDialog loads the stored list into
 * core::UrlFilterText, builds and shows the window through OpenFiltersWindow, and hands control to
 * RunFiltersLoop until the user saves or leaves. The list passes between the editor and
 * UrlFilterText in both directions. After the window is gone, the list is either saved or
 * reloaded, and the pattern is rebuilt on every path.
 */
#include "app/filters_window.h"

#include "app/gadget_ids.h"
#include "app/url_filters.h"
#include "core/language.h"
#include "core/program_state.h"
#include "platform/gui.h"
#include "platform/utf8.h"

#include <string>

namespace app {
namespace {

constexpr platform::Colorref kWindowBack = platform::Rgb(2, 0, 0);
constexpr platform::Colorref kInfoText = platform::Rgb(255, 0, 0);

// The three buttons along the bottom, all 40 high at y 505, in bold "Courier New".
struct ButtonSpec {
    int gadget;
    int x, w;
    const char* key;
    unsigned flags;
    int points;
};
// Placed left to right with 10 between them (10 to 110, 120 to 210, 220 to 315). This leaves the
// same margin of 10 as the editor in the 325-wide window.
const ButtonSpec kButtons[] = {
    {Button_Defecto, 10, 100, "Gadget_Filtros_Button_Defecto", platform::ButtonMultiLine, 9},
    {Button_Cancelar, 120, 90, "Gadget_Filtros_Button_Cancelar", platform::ButtonSingleLine, 11},
    {Button_Aceptar, 220, 95, "Gadget_Filtros_Button_Aceptar", platform::ButtonMultiLine, 11},
};

enum class Outcome { Save, Discard };

// The window's own loop; the list being edited lives in UrlFilterText meanwhile.
Outcome RunFiltersLoop()
{
    for (;;) {
        // Close requests of other windows, and every event that is not a gadget event, are passed
        // over without ending the loop.
        const platform::GuiEvent event = platform::WaitWindowEvent();
        if (event.kind == platform::EventKind::CloseWindow && event.window == WindowFiltros)
            return Outcome::Discard;
        if (event.kind != platform::EventKind::Gadget)
            continue;
        switch (event.gadget) {
        case Button_Aceptar:
            // The editor's trimmed text becomes the list. It is written out only after the window
            // has closed.
            core::UrlFilterText = std::string(platform::TrimSpaces(platform::GetGadgetText(EditorFiltros)));
            return Outcome::Save;
        case Button_Cancelar:
            return Outcome::Discard;
        case Button_Defecto:
            // Replaces UrlFilterText with the built-in list and shows it in the editor. The loop
            // goes on, so a later Cancel or close still discards it.
            LoadUrlFilters(1);
            platform::SetGadgetText(EditorFiltros, core::UrlFilterText);
            break;
        default:
            break;
        }
    }
}

} // namespace

std::uintptr_t OpenFiltersWindow(int x, int y, int innerWidth, int innerHeight, unsigned flags)
{
    const std::uintptr_t handle = platform::OpenWindow(WindowFiltros, x, y, innerWidth, innerHeight,
                                                       core::LangText("Window_Filtros"), flags, WindowPrincipal);
    if (handle == 0)
        return 0;
    platform::SetWindowColor(WindowFiltros, kWindowBack);
    platform::TextGadget(TextInfo, 10, 10, 305, 45, core::LangText("Gadget_Filtros_TextInfo"), platform::TextCenter);
    platform::SetGadgetColor(TextInfo, platform::ColorKind::Front, kInfoText);
    platform::SetGadgetColor(TextInfo, platform::ColorKind::Back, kWindowBack);
    platform::SetGadgetFont(TextInfo, "Arial", 12, platform::FontItalic);
    // The editor is 305 wide at x 10, and 430 high from y 65, so it ends at 495, 10 above the
    // buttons at 505.
    platform::EditorGadget(EditorFiltros, 10, 65, 305, 430, platform::EditorEditable);
    for (const ButtonSpec& b : kButtons) {
        platform::ButtonGadget(b.gadget, b.x, 505, b.w, 40, core::LangText(b.key), b.flags);
        platform::SetGadgetFont(b.gadget, "Courier New", b.points, platform::FontBold);
    }
    platform::GadgetToolTip(Button_Defecto, core::LangText("Gadget_Filtros_Button_Defecto_ToolTip"));
    platform::HideWindow(WindowFiltros, false);
    return handle;
}

void ShowFiltersDialog()
{
    // Created invisible; OpenFiltersWindow shows it itself once every control exists.
    const bool opened = OpenFiltersWindow(0, 0, 325, 560,
                                          platform::WindowBorderless | platform::WindowTool |
                                              platform::WindowInvisible | platform::WindowScreenCentered) != 0;
    // Loads the stored list before the editor is filled. This also runs when the window failed to
    // open.
    LoadUrlFilters(0);
    // Without a window none of the events that end the loop could come: nothing is saved.
    Outcome outcome = Outcome::Discard;
    if (opened) {
        platform::SetGadgetText(EditorFiltros, core::UrlFilterText);
        outcome = RunFiltersLoop();
        platform::CloseWindow(WindowFiltros);
    }
    if (outcome == Outcome::Save)
        SaveUrlFilters();
    else
        LoadUrlFilters(0); // drops a built-in list that was loaded but not saved
    // Runs on every path, after saving or reloading, so the pattern always follows the list now in
    // UrlFilterText.
    BuildUrlFilterRegex();
}

} // namespace app
