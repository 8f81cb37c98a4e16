/*
 * Builds the About window on demand and runs it as a modal loop of its own. ShowAboutDialog
 * creates the window invisible through OpenAboutWindow, fills in the version, shows it, binds the
 * web button to OpenWebsite and then waits until EndsAboutDialog accepts an event. On the way out
 * the binding is dropped before the window closes, and the main window is raised again.
 */
#include "app/about_window.h"

#include "app/gadget_colors.h"
#include "app/gadget_ids.h"
#include "app/main_window.h"
#include "app/version.h"
#include "core/language.h"
#include "platform/browser.h"
#include "platform/gui.h"
#include "tools/makers_site.h"

namespace app {
namespace {

constexpr platform::Colorref kWindowBack = platform::Rgb(3, 0, 0);
constexpr platform::Colorref kPanelBack = platform::Rgb(255, 255, 255);
// Image numbers handed to the GUI layer for the picture and for the web button.
constexpr int kAboutImage = 10;
constexpr int kWebsiteImage = 11;

// True for the events that close the dialog. The kind is tested first, so a gadget number only
// counts on a gadget event.
bool EndsAboutDialog(const platform::GuiEvent& event)
{
    switch (event.kind) {
    case platform::EventKind::Gadget:
        return event.gadget == ContainerAbout || event.gadget == ImageAbout || event.gadget == TextVersion;
    case platform::EventKind::LeftClick:   // on any window, outside its controls
    case platform::EventKind::CloseWindow: // whichever window it asks to close
        return true;
    default:
        return false;
    }
}

} // namespace

std::uintptr_t OpenAboutWindow(int x, int y, int innerWidth, int innerHeight, unsigned flags)
{
    const std::uintptr_t handle = platform::OpenWindow(WindowAbout, x, y, innerWidth, innerHeight,
                                                       core::LangText("Window_About"), flags, WindowPrincipal);
    if (handle == 0)
        return 0;
    platform::SetWindowColor(WindowAbout, kWindowBack);
    // The white panel fills the 380 by 235 window less a margin of 10 on each side (10 + 360 + 10
    // = 380, 10 + 215 + 10 = 235). The controls after it are placed inside it until
    // CloseGadgetList.
    platform::ContainerGadget(ContainerAbout, 10, 10, 360, 215, platform::ContainerSunken);
    platform::SetGadgetColor(ContainerAbout, platform::ColorKind::Back, kPanelBack);
    platform::ImageGadget(ImageAbout, 5, 5, 350, 175, kAboutImage);
    platform::TextGadget(TextVersion, 290, 100, 55, 15, core::LangText("Gadget_About_TextVersion"), platform::TextLeft);
    platform::SetGadgetColor(TextVersion, platform::ColorKind::Back, kPanelBack);
    platform::ButtonImageGadget(ButtonImagePaginaWeb, 200, 185, 150, 20, kWebsiteImage);
    platform::GadgetToolTip(ButtonImagePaginaWeb, core::LangText("Gadget_About_ButtonImagePaginaWeb_ToolTip"));
    DisableGadgetTheme(ButtonImagePaginaWeb);
    // Closes the panel's gadget list, which ContainerGadget opened, so that any later control
    // would go to the window itself.
    platform::CloseGadgetList();
    return handle;
}

void ShowAboutDialog()
{
    // When the window cannot be opened the loop still runs: a left click on the main window or
    // a close request ends it.
    OpenAboutWindow(0, 0, 380, 235,
                    platform::WindowBorderless | platform::WindowInvisible | platform::WindowScreenCentered);
    // Set here, replacing the language text that OpenAboutWindow placed in the version field.
    platform::SetGadgetText(TextVersion, VersionText);
    platform::HideWindow(WindowAbout, false);
    // Bound, so that a click opens the site without ending the loop.
    platform::BindGadgetEvent(ButtonImagePaginaWeb, OpenWebsite);
    while (!EndsAboutDialog(platform::WaitWindowEvent())) {
    }
    // Unbound before the window is closed, so the binding does not outlive the button.
    platform::UnbindGadgetEvent(ButtonImagePaginaWeb);
    platform::CloseWindow(WindowAbout);
    BringMainWindowToFront();
}

void OpenWebsite()
{
    platform::OpenUrlInBrowser(tools::MakersSiteUrl("/"));
}

} // namespace app
