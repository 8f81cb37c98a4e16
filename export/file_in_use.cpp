/*
 * Finds whether any top-level window title contains a text: IsFileInUse drives the window
 * enumeration and FindWindowTitleProc judges each title.
 */
#include "export/file_in_use.h"

#include "platform/desktop_windows.h"
#include "platform/utf8.h"

namespace spreadsheet {

namespace {

constexpr std::size_t TitleChars = 260; // the title buffer of one window

} // namespace

int FindWindowTitleProc(const std::string& windowTitle, const std::string& text)
{
    const std::string_view title = platform::LeftChars(windowTitle, TitleChars);
    return title.find(text) != std::string_view::npos ? 0 : 1;
}

bool IsFileInUse(const std::string& text)
{
    if (text.empty())
        return false;
    // The lambda turns the procedure's 0 (found) into false, which asks the enumeration to stop at
    // that title.
    return platform::EnumDesktopWindowTitles(
        [&text](const std::string& title) { return FindWindowTitleProc(title, text) != 0; });
}

} // namespace spreadsheet
