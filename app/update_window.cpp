/*
 * Builds window 4 from a fixed table of control descriptions. OpenUpdateWindow opens the window
 * hidden and owned by the main window, paints its background, and creates each table entry in
 * order through CreateControl. It then switches off the check box's theme and only after that
 * shows the window. The static assertion ties the window numbers known to the update tool to the
 * ones used here, so the tool addresses this window and its owner.
 */
#include "app/update_window.h"

#include "app/control_table.h"
#include "app/gadget_colors.h"
#include "app/gadget_ids.h"
#include "core/language.h"
#include "platform/gui.h"
#include "tools/update_window_ids.h"

namespace app {
namespace {

using platform::Colorref;
using platform::Rgb;

// If either pair of numbers drifts apart, the build fails rather than the update addressing the
// wrong window.
static_assert(tools::UpdateWindowNumber == WindowUpdate && tools::MainWindowNumber == WindowPrincipal);

// kBack3 is the window's background and, with kBack2, the background of the labels in the table;
// kWhite is their usual text colour.
constexpr Colorref kBack2 = Rgb(2, 0, 0);
constexpr Colorref kBack3 = Rgb(3, 0, 0);
constexpr Colorref kWhite = Rgb(255, 255, 255);
constexpr unsigned kBold = platform::FontBold;
constexpr unsigned kBoldItalic = platform::FontBold | platform::FontItalic;
constexpr unsigned kBoldUnderlined = platform::FontBold | platform::FontUnderline;
// Short for std::nullopt, marking an unset font or colour in the table.
constexpr std::nullopt_t none = std::nullopt;

// In the order of creation; no control has a tooltip.
// clang-format off
const ControlSpec kControls[] = {
    {tools::Frame3D69, Kind::GroupBox, 0, 0, 10, 0, 285, 50, "Frame3D69", true, false, Font{"Arial", 14, kBoldUnderlined}, none, none, none, 0},
    {tools::Text73, Kind::LabelRight, 0, 0, 15, 20, 120, 20, "Text73", true, false, Font{"Constantia", 12, kBold}, kWhite, kBack2, none, 0},
    {tools::Text_VersionLocal, Kind::Label, 0, 0, 140, 20, 150, 20, "Text_VersionLocal", true, false, Font{"Arial", 12, kBold}, Rgb(255, 45, 45), kBack3, none, 0},
    {tools::Frame3D69_70, Kind::GroupBox, 0, 0, 10, 50, 285, 50, "Frame3D69_70", true, false, Font{"Arial", 14, kBoldUnderlined}, none, none, none, 0},
    {tools::Text74, Kind::LabelRight, 0, 0, 15, 70, 120, 20, "Text74", true, false, Font{"Constantia", 12, kBold}, kWhite, kBack3, none, 0},
    {tools::Text_VersionInternet, Kind::Label, 0, 0, 140, 70, 150, 20, "Text_VersionInternet", true, false, Font{"Arial", 12, kBold}, Rgb(136, 249, 255), kBack3, none, 0},
    {tools::Button_Descargar, Kind::ButtonWrapping, 0, 0, 70, 115, 170, 65, "Button_Descargar", true, false, Font{"Constantia", 16, kBold}, none, none, none, 0},
    {tools::Button_Cancelar, Kind::Button, 0, 0, 15, 265, 275, 40, "Button_Cancelar", true, false, Font{"Constantia", 12, kBold}, none, none, none, 0},
    {tools::Text_Downloading, Kind::LabelCentred, 0, 0, 15, 190, 280, 20, "Text_Downloading", true, false, Font{"Constantia", 12, kBoldItalic}, kWhite, kBack2, none, 0},
    {tools::Text_DownloadingB, Kind::LabelRight, 0, 0, 70, 210, 90, 20, "Text_DownloadingB", true, false, Font{"Constantia", 12, kBoldItalic}, kWhite, kBack3, none, 0},
    {tools::Text_DownloadingCurrentFile, Kind::Label, 0, 0, 170, 210, 120, 20, "Text_DownloadingCurrentFile", true, false, Font{"Calibri", 12, kBold}, Rgb(207, 159, 255), kBack3, none, 0},
    {tools::ProgressBarDownload, Kind::ProgressBar, 0, 0, 15, 230, 275, 25, "", false, false, none, none, Rgb(165, 209, 209), none, 0},
    {tools::CheckBox_ComprobarActualizacion, Kind::CheckBox, 0, 0, 15, 320, 275, 20, "CheckBox_ComprobarActualizacion", true, false, Font{"Constantia", 8, kBold}, none, none, Colors{kWhite, kBack3}, 0},
};
// clang-format on

} // namespace

std::uintptr_t OpenUpdateWindow(int x, int y, int innerWidth, int innerHeight, unsigned flags)
{
    // Built invisible, shown once complete.
    const std::uintptr_t handle =
        platform::OpenWindow(WindowUpdate, x, y, innerWidth, innerHeight, core::LangText("Window_Update"),
                             flags | platform::WindowInvisible, WindowPrincipal);
    if (handle == 0)
        return 0;
    platform::SetWindowColor(WindowUpdate, kBack3);
    for (const ControlSpec& c : kControls)
        CreateControl(c, "Update");
    // The check box is the one entry with a Colors pair; its theme is switched off after the loop,
    // since the control must exist first.
    DisableGadgetTheme(tools::CheckBox_ComprobarActualizacion);
    // WindowInvisible was added to the caller's flags whatever they held, so the window appears
    // only here, with every control in place.
    platform::HideWindow(WindowUpdate, false);
    return handle;
}

} // namespace app
