/*
 * Runs the program from start to exit: it checks for a display, starts the GUI runtime, prepares
 * the folders and language files, loads images, texts and URL filters, then opens and fills the
 * main window and hands control to the event loop. ProgramDir must be set before the language
 * check and the filter file read. The filter list must be loaded before BuildUrlFilterRegex
 * rewrites it in place. Once the loop returns, settings are saved and the program ends.
 */
#include "app/program.h"

#include "app/anchors.h"
#include "app/frame_globals.h"
#include "app/gadget_colors.h"
#include "app/gadget_ids.h"
#include "app/main_loop.h"
#include "app/main_window.h"
#include "app/update_window.h"
#include "app/url_filters.h"
#include "core/crawl_job.h"
#include "core/language.h"
#include "core/program_exit.h"
#include "core/program_state.h"
#include "core/settings_file.h"
#include "core/settings_vars.h"
#include "export/spreadsheet_library.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/gui.h"
#include "platform/http.h"
#include "platform/image.h"
#include "resources/images.h"
#include "tools/makers_site.h"
#include "tools/online_update.h"
#include "tools/usage_ping.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace app {
namespace {

// Writes the reply only when the site actually sent the file. The request ends at the
// deadline (a point on the monotonic clock); none is made once it has passed.
void DownloadLanguageFile(std::string_view path, const std::string& fileName, std::int64_t deadline)
{
    // The time left becomes the request's timeout, so both downloads share one budget: with a 5000
    // ms limit and 3000 ms spent on the first, the second gets 2000 ms.
    const std::int64_t left = deadline - platform::MonotonicMs();
    if (left <= 0)
        return;
    const platform::HttpResponse reply =
        platform::HttpGet(tools::MakersSiteUrl(path), platform::HttpBody::Keep, static_cast<long>(left));
    // An incomplete or non-2xx reply writes nothing, so an error page is never saved as a language
    // file.
    if (reply.completed && reply.status >= 200 && reply.status < 300)
        platform::WriteTextFile(fileName, reply.body);
}

} // namespace

void SetUpProgramFolders()
{
    core::ProgramDir = platform::ProgramDirectory();
    // Every later path is built by appending to ProgramDir, so it must end in '/': "/opt/q"
    // becomes "/opt/q/".
    if (core::ProgramDir.empty() || core::ProgramDir.back() != '/')
        core::ProgramDir += '/';
    core::ProjectsDir = core::ProgramDir + "Projects/";
    if (!platform::FolderExists(core::ProjectsDir))
        platform::CreateFolder(core::ProjectsDir);
    core::SitesDir = core::ProgramDir + "Sites/";
    if (!platform::FolderExists(core::SitesDir))
        platform::CreateFolder(core::SitesDir);
}

void FetchLanguageFilesIfMissing()
{
    // Only the Spanish file's size is checked: 9 bytes or fewer counts as missing, and then both
    // files are fetched.
    if (platform::FileSize(core::ProgramDir + "spanish.iang") > 9)
        return;
    // No window is up yet: both together may hold the start only so long.
    const std::int64_t deadline = platform::MonotonicMs() + tools::kLanguageFilesTimeLimitMs;
    DownloadLanguageFile(tools::kEnglishLanguageFilePath, "english.iang", deadline);
    DownloadLanguageFile(tools::kSpanishLanguageFilePath, "spanish.iang", deadline);
}

void LoadLanguageTexts()
{
    core::LoadLanguageMap();
    // English is the default; LoadSettings(1) may replace LanguageName before LoadLanguage reads
    // it, so these steps keep this order.
    core::LanguageName = "english";
    core::MaxMessageIndex = 40;
    core::CreateMessages();
    core::LoadSettings(1);
    core::LoadLanguage(core::LanguageName);
}

void LoadProgramImages()
{
    ScaleX = platform::GuiScaleX();
    ScaleY = platform::GuiScaleY();
    constexpr int kQuitIcon = 7; // an icon entry of its own size, never scaled
    // Each embedded image is caught under its own number and, except the quit icon, resized by the
    // GUI scale and rounded: 24 px at a scale of 1.5 becomes 36 px.
    for (int image = 1; image <= 11; ++image) {
        platform::CatchImage(image, resources::EmbeddedImage(image));
        if (image != kQuitIcon)
            platform::ResizeImage(image, static_cast<int>(std::nearbyint(platform::ImageWidth(image) * ScaleX)),
                                  static_cast<int>(std::nearbyint(platform::ImageHeight(image) * ScaleY)));
    }
}

void Main(int& argc, char** argv)
{
    // Without a display the GUI runtime would abort with its own message; say it plainly.
    if (!platform::GuiDisplayAvailable(argc, argv)) {
        std::fputs("cannot open the display\n", stderr);
        std::exit(EXIT_FAILURE);
    }
    platform::InitGuiRuntime(argc, argv);
    core::ResetCrawlJob();
    SetUpProgramFolders();
    FetchLanguageFilesIfMissing();
    // These lists are emptied before OpenMainWindow, which builds the window's anchors and
    // controls.
    AnchorWindows.clear();
    AnchorGadgets.clear();
    GadgetColors.clear();
    LoadProgramImages();
    LoadLanguageTexts();
    platform::BindWindowResized(OnWindowResized);
    core::UrlFilterText.clear();
    LoadUrlFilters(0);
    BuildUrlFilterRegex();
    core::MainWaiting = 0;
    core::SetSpreadsheetUnloadStep(spreadsheet::UnloadSpreadsheetLibrary);
    DonateLinkText.clear();

    tools::SetUpdateWindowOpener(OpenUpdateWindow);
    // The window is built invisible and centred, and InitMainWindow shows it. A failed open ends
    // the program before the usage thread or the loop starts.
    if (OpenMainWindow(0, 0, 800, 600,
                       platform::WindowNormal | platform::WindowInvisible | platform::WindowScreenCentered) == 0)
        core::EndProgram();
    InitMainWindow();
    tools::StartUsagePingThread();

    core::QuitRequested = 0;
    RunMainLoop();

    // Settings are saved while the main window still exists, before it closes and the final
    // cleanup runs.
    core::SaveSettings();
    platform::CloseWindow(WindowPrincipal);
    core::CleanupBeforeExit();
    core::EndProgram();
}

} // namespace app
