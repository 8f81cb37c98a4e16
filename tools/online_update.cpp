#include "tools/online_update.h"

#include "core/program_exit.h"
#include "core/program_state.h"
#include "core/settings_file.h"
#include "platform/file_install.h"
#include "platform/files.h"
#include "platform/gui.h"
#include "platform/gui_waits.h"
#include "platform/running_program.h"
#include "platform/signature.h"
#include "platform/temp_folder.h"
#include "tools/download_check.h"
#include "tools/download_tools.h"
#include "tools/makers_site.h"
#include "tools/update_list.h"
#include "tools/update_window_ids.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace tools {
namespace {

std::atomic<UpdateWindowOpener> WindowOpener{nullptr};

constexpr const char* AsideName = "deleteme.now";
constexpr const char* ErrorTitle = "Error Actualizando";

void Wait(double ms)
{
    platform::WaitCancellableMs(ms);
}

// Takes every pending window event and drops it.
void Drain()
{
    platform::DrainWindowEvents();
}

void ShowUpdateError(const std::string& text)
{
    platform::MessageRequester(ErrorTitle, text, platform::MessageOk | platform::MessageIconError);
}

void ShowNotFetched()
{
    ShowUpdateError("No se pudo descargar actualización");
}

// After a failed installation: either all is as before, or the files not put back are named.
void ShowNotInstalled(std::string_view failure, const std::vector<NotPutBack>& notBack)
{
    if (notBack.empty())
        ShowUpdateError(std::string(failure) + " The program folder is as it was before the update.");
    else
        ShowUpdateError(NotPutBackText(failure, notBack));
}

std::string CountText(std::size_t i, std::size_t n)
{
    return "(" + std::to_string(i) + " de " + std::to_string(n) + ")";
}

// The update window leaves; the main window takes input again.
void EndCheckWindows()
{
    platform::DisableWindow(MainWindowNumber, false);
    platform::SetWindowStayOnTop(UpdateWindowNumber, false);
}

bool IsWithin(const std::string& path, const std::string& folder)
{
    return !folder.empty() && (path == folder || path.starts_with(folder.ends_with('/') ? folder : folder + "/"));
}

// Where the file may go, its folder's links resolved: "" when the line's name or sub-folder is
// unusable, the folder does not exist or lies outside the program folder (a link leading out)
// or inside the staging folder, or the target is a folder, the running executable or the name
// the running executable moves aside to.
std::string ResolvedTarget(const UpdateFile& file, const UpdateStaging& staging, const UpdateJournal& journal)
{
    if (!file.usable)
        return {};
    const std::string programDir = platform::ResolvedPath(core::ProgramDir);
    const std::string folder = platform::ResolvedPath(file.target.substr(0, file.target.size() - file.name.size()));
    if (!IsWithin(folder, programDir) || IsWithin(folder, platform::ResolvedPath(staging.Folder())))
        return {};
    const std::string target = (folder.ends_with('/') ? folder : folder + "/") + file.name;
    if (platform::IsFolderItself(target) || target == journal.executable ||
        target == platform::ResolvedPath(journal.executable) || target == programDir + "/" + AsideName)
        return {};
    return target;
}

// A download tool of the program folder, which the program runs: a new one must run as the
// one it replaces did (the tool download writes files without the execute permission).
bool IsDownloadTool(const UpdateFile& file)
{
    return file.target == core::ProgramDir + file.name &&
           (file.name == WgetToolFile || file.name == XhToolFile || file.name == Aria2ToolFile);
}

// Puts back what unfinished earlier updates had changed (a killed or crashed program), and
// removes what earlier starts left in the temporary folder.
void CleanUpAfterEarlierStarts()
{
    platform::PrivateTempFolder::Abandoned(platform::TempDirectory(),
                                           platform::TempFolderPrefix); // each removed at once
    const std::vector<NotPutBack> notBack = RecoverAbandonedUpdates(core::ProgramDir, RealFileMoves());
    if (!notBack.empty())
        ShowUpdateError(NotPutBackText("An earlier update was not completed.", notBack));
}

} // namespace

void SetUpdateWindowOpener(UpdateWindowOpener opener)
{
    WindowOpener = opener;
}

std::string NotPutBackText(std::string_view headline, const std::vector<NotPutBack>& files)
{
    std::string text = std::string(headline) + " These files could not be put back as they were:\r\n";
    for (const NotPutBack& file : files) {
        text += "\r\n" + file.target + "\r\n";
        text += file.previous.empty() ? "    (new: it was not there before the update)\r\n"
                                      : "    previous version: " + file.previous + "\r\n";
    }
    return text +
           "\r\nPut each previous version back in its place by hand; the program also tries again at "
           "its next start.";
}

std::string DownloadText(const std::string& url)
{
    const platform::PrivateTempFolder folder;
    if (!folder.Made())
        return {};
    return NormalizeUpdateList(
        DownloadWithTool(url, folder.Path() + "$vaqupdate.tmp", 1, 0, "", "", kUpdateListTimeLimitMs));
}

void DownloadUpdateFile(const std::string& url, const std::string& target)
{
    // No larger file could pass the check: none is written.
    DownloadWithTool(url, target, 0, 0, "", "", 0, platform::SignedFileLimit);
}

bool FetchUpdateFiles(const std::vector<std::string>& lines, std::string_view stamp, const UpdateStaging& staging,
                      UpdateJournal& journal)
{
    const std::optional<std::string> key = ReadMakersKey();
    journal = {platform::ExecutablePath(), core::ProgramDir + AsideName, false, {}};
    // Every target is judged before anything is downloaded.
    std::vector<UpdateFile> files;
    std::vector<std::string> targets;
    for (const std::string& line : lines) {
        files.push_back(UpdateFileOfLine(line, core::ProgramDir));
        targets.push_back(staging.Made() ? ResolvedTarget(files.back(), staging, journal) : std::string());
        if (targets.back().empty()) {
            ShowNotFetched();
            return false;
        }
    }
    const std::size_t n = files.size();
    for (std::size_t i = 1; i <= n; ++i) {
        platform::SetGadgetText(Text_DownloadingCurrentFile, CountText(i, n));
        Wait(10);
        const UpdateFile& file = files[i - 1];
        const std::string staged = staging.StagedPath(i);
        DownloadUpdateFile(file.address, staged);
        const std::string_view role = i == 1 ? ProgramRole : FileRole;
        if (platform::FileSize(staged) <= 0 ||
            !PassesDownloadCheck(staged, file.address, key, role, file.name, stamp) ||
            (IsDownloadTool(file) && !platform::MakeExecutable(staged))) {
            ShowNotFetched();
            return false;
        }
    }
    // Line 1 is the new executable: it takes the running one's place, not its own target.
    journal.targets.assign(targets.begin() + 1, targets.end());
    return true;
}

bool InstallUpdate(UpdateStaging& staging, UpdateJournal& journal, const FileMoves& moves)
{
    // What holds the aside name now is not the running executable: it is kept, and comes back.
    journal.asideHeld = platform::NameExists(journal.aside);
    if (!staging.WriteJournal(journal)) {
        staging.Remove();
        ShowNotInstalled("The update could not be installed.", {});
        return false;
    }
    // The running executable keeps its name until the new one takes it over in one step.
    bool installed =
        staging.MoveFilesIntoPlace(journal, moves) && moves.Try(moves.link, journal.executable, journal.aside);
    if (installed) {
        Wait(200);
        platform::MakeExecutable(staging.StagedPath(1));
        installed = moves.Try(moves.replace, staging.StagedPath(1), journal.executable);
    }
    if (installed)
        return true;
    ShowNotInstalled("The update could not be installed.", staging.RollBack(journal, moves));
    return false;
}

void ReplaceExecutableAndRestart(UpdateStaging& staging, UpdateJournal& journal)
{
    if (!InstallUpdate(staging, journal)) {
        EndCheckWindows();
        core::CleanupBeforeExit();
        core::EndProgram();
    }
    Wait(1500);
    core::CleanupBeforeExit();
    if (!platform::StartDetachedProgram({journal.executable, "-update"})) {
        // A new build that cannot even start is no update: the old one comes back.
        ShowNotInstalled("The new version could not be started.", staging.RollBack(journal, RealFileMoves()));
        EndCheckWindows();
        core::EndProgram();
    }
    staging.Commit();
    Wait(200);
    core::EndProgram();
}

void CheckForUpdate(const std::string& listUrl)
{
    const std::string aside = core::ProgramDir + AsideName;
    if (platform::ProgramParameter(1) == "-update") {
        // The old process ends about 200 ms after starting this one.
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        CleanUpAfterEarlierStarts();
        platform::DeleteFile(aside);
        return;
    }
    CleanUpAfterEarlierStarts();
    if (platform::FileSize(aside) > 0)
        platform::DeleteFile(aside);

    platform::DisableWindow(MainWindowNumber, true);
    if (const UpdateWindowOpener open = WindowOpener.load())
        open(0, 0, 305, 350, platform::WindowScreenCentered | platform::WindowTool | platform::WindowInvisible);
    platform::ResizeWindow(UpdateWindowNumber, platform::GadgetKeep, platform::GadgetKeep, platform::GadgetKeep, 110);
    Wait(10);
    platform::SetWindowStayOnTop(UpdateWindowNumber, true);
    platform::SetGadgetState(ProgressBarDownload, 0);
    platform::SetGadgetText(Text_VersionLocal, std::string(ProgramStamp));
    platform::SetGadgetState(CheckBox_ComprobarActualizacion, 0);
    Wait(50);
    platform::SetWindowStayOnTop(UpdateWindowNumber, true);
    Wait(50);
    Drain();

    const std::string list = DownloadText(listUrl);
    const std::string published = PublishedStamp(list);
    platform::SetGadgetText(Text_VersionInternet, published);
    Drain();

    if (!IsNewerStamp(published)) {
        Wait(800);
        Drain();
        EndCheckWindows();
        platform::CloseWindow(UpdateWindowNumber);
        return;
    }
    const std::vector<std::string> lines = UpdateListLines(list);
    platform::SetGadgetText(Text_DownloadingCurrentFile, CountText(0, lines.size()));
    platform::ResizeWindow(UpdateWindowNumber, platform::GadgetKeep, platform::GadgetKeep, platform::GadgetKeep, 350);
    Wait(10);
    Drain();

    UpdateStaging staging(core::ProgramDir);
    UpdateJournal journal;
    if (!FetchUpdateFiles(lines, published, staging, journal)) {
        staging.Remove();
        EndCheckWindows();
        core::CleanupBeforeExit();
        core::EndProgram();
    }
    Wait(500);
    core::SaveSettings();
    ReplaceExecutableAndRestart(staging, journal);
}

} // namespace tools
