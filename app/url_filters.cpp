#include "app/url_filters.h"

#include "core/program_state.h"
#include "platform/utf8.h"
#include "resources/url_filters_builtin.h"

#include "platform/files.h"

#include <string>

namespace app {

namespace {

const char* const FilterFileName = "customfootprintToIgnore.txt";

// Replaces every occurrence of `what`, left to right, continuing after the inserted text.
void ReplaceAll(std::string& text, std::string_view what, std::string_view with)
{
    text = platform::ReplaceAllExact(text, what, with);
}

} // namespace

void LoadUrlFilters(std::int8_t useDefault)
{
    const std::string path = core::ProgramDir + FilterFileName;
    if (useDefault == 0 && platform::FileExists(path)) {
        core::UrlFilterText.clear();
        if (std::optional<std::string> read = platform::ReadTextFile(path)) {
            std::string& text = *read;
            // The list ends at a NUL character, as a text read up to its terminator would.
            const std::size_t nul = text.find('\0');
            if (nul != std::string::npos)
                text.resize(nul);
            core::UrlFilterText = std::string(platform::TrimSpaces(text));
            return;
        }
    }
    core::UrlFilterText = std::string(platform::TrimSpaces(platform::AsciiLower(resources::BuiltInUrlFilterList)));
}

void SaveUrlFilters()
{
    // Through a temporary file, so that a failure mid-write leaves the old list whole.
    platform::WriteFileAtomically(core::ProgramDir + FilterFileName, core::UrlFilterText);
}

void BuildUrlFilterRegex()
{
    std::string text = core::UrlFilterText;
    ReplaceAll(text, "\r\n", "\r");
    ReplaceAll(text, "\n\r", "\r");
    ReplaceAll(text, "\n", "\r");
    while (text.find("\r\r") != std::string::npos)
        ReplaceAll(text, "\r\r", "\r");
    if (text.empty() || text.back() != '\r')
        text += '\r';
    ReplaceAll(text, "\r", "|");
    ReplaceAll(text, "/", "\\/");
    ReplaceAll(text, "?", "\\?");
    ReplaceAll(text, ".", "\\.");
    ReplaceAll(text, ")", "\\)");
    text.insert(0, ".*(");
    if (text.back() == '|')
        text.pop_back();
    text += ')';
    core::UrlFilterText = std::move(text);
}

} // namespace app
