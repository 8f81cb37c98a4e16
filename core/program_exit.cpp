#include "core/program_exit.h"

#include "core/settings_file.h"
#include "platform/gui.h"
#include "platform/temp_folder.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace core {
namespace {

std::atomic<void (*)()> UnloadSpreadsheet{nullptr};

} // namespace

void SetSpreadsheetUnloadStep(void (*unload)())
{
    UnloadSpreadsheet = unload;
}

void CleanupBeforeExit()
{
    if (void (*unload)() = UnloadSpreadsheet.load())
        unload();
    SaveSettings();
}

void EndProgram()
{
    platform::ReleaseGuiRuntime();
    // No destructor runs from here on: a temporary folder still open would stay behind.
    platform::RemoveTempFoldersOfThisProcess();
    std::fflush(nullptr);
    // Threads that still run (the usage ping, a crawl) end with the process; running static
    // destructors under them is what must not happen.
    std::_Exit(0);
}

} // namespace core
