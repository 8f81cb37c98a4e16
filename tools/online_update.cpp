#include "tools/online_update.h"

#include "core/program_exit.h"
#include "core/program_state.h"
#include "core/settings_file.h"
#include "platform/file_install.h"
#include "platform/files.h"
#include "platform/gui.h"
#include "platform/gui_waits.h"
#include "platform/running_program.h"
#include "platform/temp_folder.h"
#include "tools/download_check.h"
#include "tools/download_tools.h"
#include "tools/update_list.h"
#include "tools/update_window_ids.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <functional>
#include <thread>

namespace tools {
namespace {

std::atomic<UpdateWindowOpener> WindowOpener{nullptr};

constexpr const char* AsideName = "deleteme.now";

void Wait(double ms)
{
    platform::WaitCancellableMs(ms);
}

// Takes every pending window event and drops it.
void Drain()
{
    platform::DrainWindowEvents();
}

// Up to 1001 tries, each after a 10 ms wait.
bool Retry(const std::function<bool()>& attempt)
{
    for (int tries = 0; tries < 1001; ++tries) {
        Wait(10);
        if (attempt())
            return true;
    }
    return false;
}

void ShowUpdateError()
{
    platform::MessageRequester("Error Actualizando", "No se pudo descargar actualización",
        platform::MessageOk | platform::MessageIconError);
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

} // namespace

void SetUpdateWindowOpener(UpdateWindowOpener opener)
{
    WindowOpener = opener;
}

std::string DownloadText(const std::string& url)
{
    const platform::PrivateTempFolder folder;
    if (!folder.Made())
        return {};
    return NormalizeUpdateList(DownloadWithTool(url, folder.Path() + "$vaqupdate.tmp", 1, 0, "", ""));
}

void DownloadUpdateFile(const std::string& url, const std::string& target)
{
    DownloadWithTool(url, target, 0, 0, "", "");
}

bool FetchUpdateFiles(const std::vector<std::string>& lines, std::string& newExecutable)
{
    const std::string executable = platform::ExecutablePath();
    const std::string aside = core::ProgramDir + AsideName;
    const std::optional<std::string> key = ReadMakersKey();
    const std::size_t n = lines.size();
    for (std::size_t i = 1; i <= n; ++i) {
        platform::SetGadgetText(Text_DownloadingCurrentFile, CountText(i, n));
        Wait(10);
        UpdateFile file = UpdateFileOfLine(lines[i - 1], core::ProgramDir);
        // Replacing the running executable in place would leave its path without a working
        // program whenever the download fails; the new build comes under a name of its own.
        // The name the running one is moved aside to must stay free for that move.
        if (file.target == executable || file.target == aside)
            file.usable = false;
        if (!file.usable) {
            ShowUpdateError();
            return false;
        }
        if (platform::FileSize(file.target) > 0) {
            platform::DeleteFile(file.target);
            Wait(200);
        } else {
            // An empty file, a link or a pipe of that name goes too: the tool must make a new
            // file, never write through a link or wait on a pipe.
            platform::DeleteFile(file.target);
        }
        if (i == 1)
            newExecutable = file.target;
        DownloadUpdateFile(file.address, file.target);
        if (platform::FileSize(file.target) <= 0 || !PassesDownloadCheck(file.target, file.address, key)) {
            platform::DeleteFile(file.target);
            ShowUpdateError();
            return false;
        }
    }
    return true;
}

bool InstallNewExecutable(const std::string& newExecutable, const std::string& executable, const std::string& aside)
{
    const bool movedAside = Retry([&] { return platform::MoveFileNoReplace(executable, aside); });
    Wait(200);
    platform::MakeExecutable(newExecutable);
    const bool movedIn = Retry([&] { return platform::MoveFileNoReplace(newExecutable, executable); });
    if (movedAside && !movedIn)
        platform::MoveFileNoReplace(aside, executable); // the path must keep a program
    return movedIn;
}

void ReplaceExecutableAndRestart(const std::string& newExecutable)
{
    const std::string executable = platform::ExecutablePath();
    InstallNewExecutable(newExecutable, executable, core::ProgramDir + AsideName);
    Wait(1500);
    core::CleanupBeforeExit();
    platform::StartDetachedProgram({executable, "-update"});
    Wait(200);
    core::EndProgram();
}

void CheckForUpdate(const std::string& listUrl)
{
    const std::string aside = core::ProgramDir + AsideName;
    if (platform::ProgramParameter(1) == "-update") {
        // The old process ends about 200 ms after starting this one.
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        platform::DeleteFile(aside);
        return;
    }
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

    std::string newExecutable;
    if (!FetchUpdateFiles(lines, newExecutable)) {
        EndCheckWindows();
        core::CleanupBeforeExit();
        core::EndProgram();
    }
    Wait(500);
    core::SaveSettings();
    ReplaceExecutableAndRestart(newExecutable);
}

} // namespace tools
