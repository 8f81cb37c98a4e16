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
#include "platform/files.h"
#include "platform/gui.h"
#include "platform/http.h"
#include "platform/image.h"
#include "resources/images.h"
#include "tools/makers_site.h"
#include "tools/online_update.h"
#include "tools/usage_ping.h"

#include <cmath>

namespace app {
namespace {

// Writes the reply only when the site actually sent the file.
void DownloadLanguageFile(std::string_view path, const std::string& fileName)
{
    const platform::HttpResponse reply = platform::HttpGet(tools::MakersSiteUrl(path));
    if (reply.completed && reply.status >= 200 && reply.status < 300)
        platform::WriteTextFile(fileName, reply.body);
}

} // namespace

void SetUpProgramFolders()
{
    core::ProgramDir = platform::ProgramDirectory();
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
    if (platform::FileSize(core::ProgramDir + "spanish.iang") > 9)
        return;
    DownloadLanguageFile(tools::kEnglishLanguageFilePath, "english.iang");
    DownloadLanguageFile(tools::kSpanishLanguageFilePath, "spanish.iang");
}

void LoadLanguageTexts()
{
    core::LoadLanguageMap();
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
    for (int image = 1; image <= 11; ++image) {
        platform::CatchImage(image, resources::EmbeddedImage(image));
        if (image != kQuitIcon)
            platform::ResizeImage(image, static_cast<int>(std::nearbyint(platform::ImageWidth(image) * ScaleX)),
                static_cast<int>(std::nearbyint(platform::ImageHeight(image) * ScaleY)));
    }
}

void Main(int& argc, char** argv)
{
    platform::InitGuiRuntime(argc, argv);
    core::ResetCrawlJob();
    SetUpProgramFolders();
    FetchLanguageFilesIfMissing();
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
    DonateLinkText.clear();

    tools::SetUpdateWindowOpener(OpenUpdateWindow);
    if (OpenMainWindow(0, 0, 800, 600,
            platform::WindowNormal | platform::WindowInvisible | platform::WindowScreenCentered) == 0)
        core::EndProgram();
    InitMainWindow();
    tools::StartUsagePingThread();

    core::QuitRequested = 0;
    RunMainLoop();

    core::SaveSettings();
    platform::CloseWindow(WindowPrincipal);
    core::CleanupBeforeExit();
    core::EndProgram();
}

} // namespace app
