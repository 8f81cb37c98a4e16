/*
 * Builds the main window and brings it into its working state. OpenMainWindow creates the window
 * and its controls from the kControls table through CreateControls, then records the anchored
 * layout and hides and restyles some controls. InitMainWindow works on that window with it
 * disabled throughout. It fills the lists and status texts, loads the settings into the core
 * variables and onto the controls through ApplySettingsToGadgets, loads the spreadsheet library
 * and checks for updates. BringMainWindowToFront is shared with the dialogs, which call it when
 * they close.
 */
#include "app/main_window.h"

#include "app/anchors.h"
#include "app/control_table.h"
#include "app/gadget_colors.h"
#include "app/gadget_ids.h"
#include "app/version.h"
#include "core/language.h"
#include "core/settings_file.h"
#include "core/settings_vars.h"
#include "export/spreadsheet_library.h"
#include "platform/gui.h"
#include "platform/utf8.h"
#include "tools/makers_site.h"
#include "tools/online_update.h"

#include <cmath>
#include <optional>
#include <string>

namespace app {
namespace {

using platform::Colorref;
using platform::Rgb;

// Near-black instead of 0, because a registered back colour of 0 means no text background.
// kNearBlackGrey serves the same purpose for grey-black.
constexpr Colorref kNearBlack = Rgb(3, 0, 0);
constexpr Colorref kNearBlackGrey = Rgb(3, 3, 3);
constexpr Colorref kWhite = Rgb(255, 255, 255);
constexpr Colorref kPaleYellow = Rgb(255, 255, 196);
constexpr unsigned kBold = platform::FontBold;
constexpr unsigned kItalic = platform::FontItalic;
constexpr unsigned kRegular = platform::FontRegular;
constexpr std::nullopt_t none = std::nullopt;

const Colors kWhiteOnBlack{kWhite, kNearBlack};
// A back colour of 0 draws the text over the button face. In the table below, the columns are:
// number, kind, parent, tab, x, y, w, h, name, text key, tooltip key, font, own text colour, own
// back colour, registered colours and image number. Rows with the same parent and tab must be
// consecutive, because CreateControls reopens a gadget list each time either one changes.
const Colors kDarkOnFace{kNearBlack, 0};

// In the order of creation.
// clang-format off
const ControlSpec kControls[] = {
    {ContainerTop, Kind::ContainerThin, 0, 0, 10, 5, 785, 75, "ContainerTop", false, false, none, none, kNearBlack, none, 0},
    {ButtonImageProjectoNuevo, Kind::ImageButton, ContainerTop, 0, 15, 15, 45, 45, "ButtonImageProjectoNuevo", false, true, none, none, none, none, 1},
    {ButtonImageProjectoCargar, Kind::ImageButton, ContainerTop, 0, 65, 15, 45, 45, "ButtonImageProjectoCargar", false, true, none, none, none, none, 2},
    {ButtonImageProjectoGrabar, Kind::ImageButton, ContainerTop, 0, 115, 15, 45, 45, "ButtonImageProjectoGrabar", false, true, none, none, none, none, 3},
    {ButtonImageInformacion, Kind::ImageButton, ContainerTop, 0, 555, 15, 45, 45, "ButtonImageInformacion", false, true, none, none, none, none, 4},
    {ButtonImageFiltros, Kind::ImageButton, ContainerTop, 0, 605, 15, 45, 45, "ButtonImageFiltros", false, true, none, none, none, none, 5},
    {ButtonImageGuardaConfiguracion, Kind::ImageButton, ContainerTop, 0, 655, 15, 45, 45, "ButtonImageGuardaConfiguracion", false, true, none, none, none, none, 6},
    {ButtonImageFinalizar, Kind::ImageButton, ContainerTop, 0, 705, 15, 65, 45, "ButtonImageFinalizar", false, true, none, none, none, none, 7},
    {ImageLogo, Kind::Picture, ContainerTop, 0, 5, 10, 216, 52, "ImageLogo", false, false, none, none, none, none, 8},
    {ButtonDonar, Kind::ImageButton, ContainerTop, 0, 295, 10, 115, 50, "ButtonDonar", false, true, none, none, none, none, 9},
    {ComboBoxIdioma, Kind::ComboBox, ContainerTop, 0, 465, 15, 80, 20, "ComboBoxIdioma", false, true, Font{"Calibri Light", 9, kRegular}, none, none, Colors{Rgb(128, 255, 255), kNearBlackGrey}, 0},

    {ContainerOptions, Kind::ContainerPlain, 0, 0, 5, 110, 530, 120, "ContainerOptions", false, false, none, none, kNearBlack, none, 0},
    {Frame62, Kind::FrameSunken, ContainerOptions, 0, 5, 20, 520, 95, "Frame62", true, false, none, none, none, none, 0},
    {Text32_33, Kind::Label, ContainerOptions, 0, 15, 10, 365, 20, "Text32_33", true, false, Font{"Arial", 12, kBold}, kWhite, kNearBlack, none, 0},
    {StringUrlOrigen, Kind::StringField, ContainerOptions, 0, 15, 35, 500, 25, "StringUrlOrigen", true, false, Font{"Arial", 10, kRegular}, none, kPaleYellow, none, 0},
    {CheckBoxMantenerURLBASE, Kind::CheckBox, ContainerOptions, 0, 15, 65, 200, 15, "CheckBoxMantenerURLBASE", true, true, Font{"Arial", 10, kBold}, none, none, kWhiteOnBlack, 0},
    {CheckBoxComprobarUrlFueraDeUrlBase, Kind::CheckBox, ContainerOptions, 0, 15, 90, 300, 15, "CheckBoxComprobarUrlFueraDeUrlBase", true, true, Font{"Arial", 10, kBold}, none, none, kWhiteOnBlack, 0},
    {TextNivelProfundidad, Kind::LabelRight, ContainerOptions, 0, 225, 65, 210, 15, "TextNivelProfundidad", true, false, Font{"Arial", 10, kBold}, kWhite, kNearBlack, none, 0},
    {SpinNivelProfundidadMaximo, Kind::Spin, ContainerOptions, 0, 440, 65, 75, 25, "SpinNivelProfundidadMaximo", false, true, none, Rgb(0, 0, 255), kPaleYellow, none, 0},

    {PanelP, Kind::Panel, 0, 0, 10, 235, 520, 140, "PanelP", false, false, Font{"Calibri", 12, kBold}, none, none, none, 0},
    {CheckBoxGrabarArchivos, Kind::CheckBox, PanelP, 0, 15, 14, 160, 19, "CheckBoxGrabarArchivos", true, true, Font{"Arial", 10, kBold}, none, none, none, 0},
    {CheckBoxPalabrasMinimo, Kind::CheckBox, PanelP, 0, 30, 34, 155, 20, "CheckBoxPalabrasMinimo", true, true, Font{"Arial", 8, kBold}, none, none, kDarkOnFace, 0},
    {ComboBoxPalabrasMinimo, Kind::ComboBox, PanelP, 0, 185, 34, 65, 25, "ComboBoxPalabrasMinimo", false, false, Font{"Arial", 9, kBold}, none, none, Colors{Rgb(0, 0, 0), kPaleYellow}, 0},
    {CheckBoxGrabarImagenes, Kind::CheckBox, PanelP, 0, 15, 64, 155, 19, "CheckBoxGrabarImagenes", true, true, Font{"Arial", 10, kBold}, none, none, kDarkOnFace, 0},
    {CheckBoxGrabarImagenesExternas, Kind::CheckBox, PanelP, 0, 30, 84, 220, 20, "CheckBoxGrabarImagenesExternas", true, true, Font{"Arial", 10, kBold}, none, none, kDarkOnFace, 0},
    {OptionMetodo1, Kind::Option, PanelP, 0, 360, 74, 70, 20, "OptionMetodo1", true, true, Font{"Arial", 8, kBold}, none, none, kDarkOnFace, 0},
    {OptionMetodo2, Kind::Option, PanelP, 0, 435, 74, 75, 20, "OptionMetodo2", true, true, Font{"Arial", 8, kBold}, none, none, kDarkOnFace, 0},
    {CheckBoxGrabarHREF, Kind::CheckBox, PanelP, 0, 295, 14, 170, 24, "CheckBoxGrabarHREF", true, true, Font{"Arial", 10, kBold}, none, none, kDarkOnFace, 0},
    {OptionBlogWP, Kind::Option, PanelP, 1, 20, 20, 110, 20, "OptionBlogWP", true, true, Font{"Arial", 10, kBold}, none, none, kDarkOnFace, 0},
    {OptionBlogDesconocido, Kind::Option, PanelP, 1, 20, 54, 110, 20, "OptionBlogDesconocido", true, true, Font{"Arial", 10, kBold}, none, none, kDarkOnFace, 0},
    {CheckBoxDesconocidoSiNoEsWP, Kind::CheckBox, PanelP, 1, 20, 84, 110, 20, "CheckBoxDesconocidoSiNoEsWP", true, true, Font{"Arial", 8, kBold}, none, none, kDarkOnFace, 0},
    {FrameTags2Extract, Kind::GroupBox, PanelP, 1, 205, 4, 300, 99, "FrameTags2Extract", true, false, Font{"Calibri", 10, kBold}, none, none, none, 0},
    {StringTags2Extract, Kind::EditorEditable, PanelP, 1, 215, 24, 275, 69, "StringTags2Extract", true, true, Font{"Calibri", 11, kRegular}, Rgb(0, 0, 255), kPaleYellow, none, 0},
    {CheckBoxAExcel, Kind::CheckBox, PanelP, 2, 20, 20, 140, 20, "CheckBoxAExcel", true, true, Font{"Arial", 10, kBold}, none, none, kDarkOnFace, 0},

    {ContainerStatus, Kind::ContainerPlain, 0, 0, 0, 579, 790, 20, "ContainerStatus", false, false, none, none, kNearBlack, none, 0},
    {miStatusBar1, Kind::Label, ContainerStatus, 0, 5, 1, 490, 16, "miStatusBar1", true, false, Font{"Arial", 8, kItalic}, kWhite, kNearBlack, none, 0},
    {miStatusBar2, Kind::LabelRight, ContainerStatus, 0, 500, 1, 285, 16, "miStatusBar2", true, false, Font{"Arial", 8, kBold}, kWhite, kNearBlack, none, 0},

    {Text32_33_89, Kind::Label, 0, 0, 15, 90, 115, 20, "Text32_33_89", true, false, Font{"Arial", 10, kBold}, kWhite, kNearBlackGrey, none, 0},
    {TextProyectoActual, Kind::Label, 0, 0, 130, 90, 405, 20, "TextProyectoActual", true, false, Font{"Arial", 10, kItalic}, Rgb(168, 255, 190), kNearBlack, none, 0},
    {ButtonIniciar, Kind::Button, 0, 0, 565, 130, 225, 155, "ButtonIniciar", true, true, Font{"Arial", 18, kBold}, none, none, none, 0},
    {ButtonCancelarParcial, Kind::ButtonWrapping, 0, 0, 565, 290, 225, 45, "ButtonCancelarParcial", true, true, Font{"Arial", 10, kBold}, none, none, none, 0},
    {ButtonLogsClear, Kind::Button, 0, 0, 690, 360, 100, 20, "ButtonLogsClear", true, true, Font{"Arial", 8, kBold}, none, none, none, 0},
    {EditorLogs, Kind::EditorReadOnly, 0, 0, 10, 385, 780, 185, "EditorLogs", false, false, none, Rgb(53, 53, 53), Rgb(244, 255, 255), none, 0},
};
// clang-format on

const char* const kTabKeys[] = {
    "Panel_Principal_PanelPTabOpcionesScraper",
    "Panel_Principal_PanelPTabTipoBlog",
    "Panel_Principal_PanelPTabExportar",
};

// One anchor registration per row, applied by OpenMainWindow in table order after every control
// exists.
struct AnchorSpec {
    int gadget;
    std::int64_t flags;
};

// The toolbar buttons keep their distance to the right edge while the top bar widens. The status
// bar sticks to the bottom and widens; its left text widens and its right text moves. The run
// buttons follow the right edge, and the log editor grows both ways.
const AnchorSpec kAnchors[] = {
    {ContainerTop, AnchorStretchHorizontally},
    {ButtonImageProjectoNuevo, AnchorRight},
    {ButtonImageProjectoCargar, AnchorRight},
    {ButtonImageProjectoGrabar, AnchorRight},
    {ButtonImageInformacion, AnchorRight},
    {ButtonImageFiltros, AnchorRight},
    {ButtonImageGuardaConfiguracion, AnchorRight},
    {ButtonImageFinalizar, AnchorRight},
    {ComboBoxIdioma, AnchorRight},
    {ContainerStatus, AnchorBottom | AnchorStretchHorizontally},
    {miStatusBar1, AnchorStretchHorizontally},
    {miStatusBar2, AnchorRight},
    {ButtonIniciar, AnchorRight},
    {ButtonCancelarParcial, AnchorRight},
    {ButtonLogsClear, AnchorRight},
    {EditorLogs, AnchorStretchHorizontally | AnchorStretchVertically},
};

// Hidden after creation; these controls still exist.
const int kHidden[] = {ButtonImageProjectoNuevo,
                       ButtonImageProjectoCargar,
                       ButtonImageProjectoGrabar,
                       CheckBoxDesconocidoSiNoEsWP,
                       Text32_33_89,
                       TextProyectoActual};
// Controls drawn with the classic look. Among them are the two check boxes and the two combo boxes
// whose colours are registered in kControls.
const int kClassicLook[] = {
    CheckBoxMantenerURLBASE, CheckBoxComprobarUrlFueraDeUrlBase, ComboBoxIdioma, PanelP, miStatusBar1, miStatusBar2,
    ComboBoxPalabrasMinimo};

// Status text shown before any run, with every counter at 0.
constexpr const char* kIdleCounters = "Th: 0 - Added: 0 - Saved: 0 - IMGs: 0";
// Split on commas by InitMainWindow into 15 combo items. MinWordsIndex selects among them by
// position, so 0 is 50 and 14 is 5000.
constexpr const char* kMinWordsItems = "50,100,150,300,500,600,750,900,1000,1500,2000,3500,4000,4500,5000";

// Builds the controls in table order, opening each parent's gadget list as needed.
void CreateControls()
{
    // Parent 0 stands for the window itself, which needs no gadget list opened.
    int currentParent = 0;
    int currentTab = 0;
    for (const ControlSpec& c : kControls) {
        // When the parent or tab changes, the previous parent's list is closed and the new one is
        // opened: for a panel on the row's tab, otherwise with -1. For example, after
        // ComboBoxIdioma the ContainerTop list is closed, and ContainerOptions is created at
        // window level.
        if (c.parent != currentParent || c.tab != currentTab) {
            if (currentParent != 0)
                platform::CloseGadgetList();
            if (c.parent != 0)
                platform::OpenGadgetList(c.parent, c.parent == PanelP ? c.tab : -1);
            currentParent = c.parent;
            currentTab = c.tab;
        }
        CreateControl(c, "Principal");
        if (c.kind == Kind::ContainerThin || c.kind == Kind::ContainerPlain) {
            platform::CloseGadgetList(); // a container makes itself current
        } else if (c.kind == Kind::Panel) {
            for (const char* key : kTabKeys)
                platform::AddGadgetItem(c.gadget, -1, core::LangText(key));
            platform::CloseGadgetList();
        }
    }
    // Closes the last parent's list when the table ends inside one; the current table ends at
    // window level.
    if (currentParent != 0)
        platform::CloseGadgetList();
}

// std::nearbyint rounds in the current rounding mode, which by default sends halves to the even
// neighbour: 266.5 gives 266, and 267.5 gives 268.
int RoundHalfEven(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

} // namespace

std::uintptr_t OpenMainWindow(int x, int y, int innerWidth, int innerHeight, unsigned flags)
{
    // Opened without an owner window, unlike the dialogs, which name window 1 as theirs.
    const std::uintptr_t handle =
        platform::OpenWindow(WindowPrincipal, x, y, innerWidth, innerHeight, core::LangText("Window_Principal"), flags);
    if (handle == 0)
        return 0;
    platform::SetWindowColor(WindowPrincipal, kNearBlack);
    CreateControls();
    // Selects tab 0 of the panel.
    platform::SetGadgetState(PanelP, 0);
    // The minimum size starts as the size just opened; InitMainWindow lowers the minimum height
    // later.
    platform::SetWindowMinSize(WindowPrincipal, platform::WindowWidth(WindowPrincipal),
                               platform::WindowHeight(WindowPrincipal));
    // Anchors are recorded only after every control exists and before any resize, since each entry
    // snapshots the current layout.
    RegisterAnchorWindow(WindowPrincipal);
    for (const AnchorSpec& a : kAnchors)
        AnchorGadget(WindowPrincipal, a.gadget, a.flags);
    for (const int gadget : kHidden)
        platform::HideGadget(gadget, true);
    for (const int gadget : kClassicLook)
        DisableGadgetTheme(gadget);
    return handle;
}

void ApplySettingsToGadgets()
{
    // Index 1 is Spanish and 0 is English, the order in which InitMainWindow adds them. The name
    // is compared in ASCII lower case, so SPANISH also matches, and any other name selects
    // English.
    platform::SetGadgetState(ComboBoxIdioma, platform::AsciiLower(core::LanguageName) == "spanish" ? 1 : 0);
    platform::SetGadgetState(CheckBoxMantenerURLBASE, core::KeepBaseUrl);
    // Disabled unless KeepBaseUrl is exactly 1, the same rule as in the check box's own handler.
    platform::DisableGadget(CheckBoxComprobarUrlFueraDeUrlBase, (core::KeepBaseUrl ^ 1) != 0);
    platform::SetGadgetState(CheckBoxComprobarUrlFueraDeUrlBase, core::CheckOutsideBase);
    // Both the spin's text and its state are set, so the field shows the number as well as holding
    // it.
    platform::SetGadgetText(SpinNivelProfundidadMaximo, std::to_string(core::MaxDepth));
    platform::SetGadgetState(SpinNivelProfundidadMaximo, core::MaxDepth);
    platform::SetGadgetState(CheckBoxGrabarImagenes, core::SaveImages);
    platform::SetGadgetState(CheckBoxGrabarImagenesExternas, core::KeepExternalImages);
    platform::SetGadgetState(CheckBoxGrabarHREF, core::KeepUrls);
    platform::SetGadgetState(CheckBoxGrabarArchivos, core::SaveResults);
    platform::SetGadgetState(CheckBoxPalabrasMinimo, core::MinWordsActive);
    platform::DisableGadget(ComboBoxPalabrasMinimo, core::MinWordsActive != 1);
    // Relies on the items added by InitMainWindow before this call, since the state is an index
    // into them.
    platform::SetGadgetState(ComboBoxPalabrasMinimo, core::MinWordsIndex);
    platform::SetGadgetState(CheckBoxAExcel, core::ExportExcel);
    // Any blog type other than WP, the empty one included, selects the unknown-blog option.
    if (core::BlogType == "WP")
        platform::SetGadgetState(OptionBlogWP, 1);
    else
        platform::SetGadgetState(OptionBlogDesconocido, 1);
    // The first method option is always selected, whatever was loaded; InitMainWindow hides and
    // disables both method options.
    platform::SetGadgetState(OptionMetodo1, 1);
}

void BringMainWindowToFront()
{
    // Shown, then kept on top only while pending events are drained. This brings the window to the
    // front without leaving it on top.
    platform::HideWindow(WindowPrincipal, false);
    platform::SetWindowStayOnTop(WindowPrincipal, true);
    platform::DrainWindowEvents();
    platform::SetWindowStayOnTop(WindowPrincipal, false);
    // Lays out the window of the current event after draining. With no window, the handle is 0 and
    // nothing is laid out.
    const int window = platform::CurrentEvent().window;
    ApplyAnchors(window != 0 ? platform::WindowHandle(window) : 0);
}

void InitMainWindow()
{
    // Disabled for the whole start-up, so no user input reaches it until the last steps enable it.
    platform::DisableWindow(WindowPrincipal, true);
    for (const int option : {OptionMetodo1, OptionMetodo2}) {
        platform::DisableGadget(option, true);
        platform::HideGadget(option, true);
    }
    platform::DrainWindowEvents();
    BringMainWindowToFront();
    // The title is the fixed program name followed by the version text.
    platform::SetWindowTitle(WindowPrincipal, std::string("Quorvane - ") + VersionText);
    const int width = platform::WindowWidth(WindowPrincipal);
    // Keeps the width as the minimum and lowers the minimum height to two thirds: a 600-high
    // window may shrink to 400.
    platform::SetWindowMinSize(WindowPrincipal, width, RoundHalfEven(platform::WindowHeight(WindowPrincipal) / 1.5));

    // Items are cleared first, so a second call does not add the two names twice.
    platform::ClearGadgetItems(ComboBoxIdioma);
    platform::AddGadgetItem(ComboBoxIdioma, -1, "English");
    platform::AddGadgetItem(ComboBoxIdioma, -1, "Spanish");
    platform::SetGadgetText(miStatusBar1, core::Message(6));
    platform::SetGadgetText(miStatusBar2, kIdleCounters);

    // Defaults come first, then the spin reset and the word-count items, so ApplySettingsToGadgets
    // finds the combo filled.
    core::SetDefaultSettings();
    platform::SetGadgetText(SpinNivelProfundidadMaximo, "0");
    platform::SetGadgetState(SpinNivelProfundidadMaximo, 0);
    const std::string items = kMinWordsItems;
    // Each pass takes the text up to the next comma. After the last comma, find returns npos and
    // std::min clamps it to the end, so 5000 is taken and start becomes size + 1, ending the loop.
    for (std::size_t start = 0; start <= items.size();) {
        const std::size_t comma = std::min(items.find(',', start), items.size());
        platform::AddGadgetItem(ComboBoxPalabrasMinimo, -1, items.substr(start, comma - start));
        start = comma + 1;
    }

    // Loaded over the defaults, then copied onto the controls.
    core::LoadSettings(0);
    ApplySettingsToGadgets();
    // The start URL field is left empty, whatever was loaded.
    platform::SetGadgetText(StringUrlOrigen, "");
    spreadsheet::LoadSpreadsheetLibrary(); // does not return without the module
    // Status message 6 is written again after the library load.
    platform::SetGadgetText(miStatusBar1, core::Message(6));
    tools::CheckForUpdate(tools::MakersSiteUrl(tools::kUpdateListPath)); // does not return after an update

    // Enabled only after the update check returns; the window is then raised and the URL field
    // gets the focus.
    platform::DisableWindow(WindowPrincipal, false);
    BringMainWindowToFront();
    platform::SetActiveGadget(StringUrlOrigen);
}

} // namespace app
