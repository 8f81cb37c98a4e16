#include "tools/update_list.h"

#include "platform/utf8.h"
#include "tools/text_fields.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

namespace tools {
namespace {

bool IsPlainFileName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

// The levels of the sub-folder joined by "/", each followed by "/"; nothing when a level
// would climb out of the program folder. Separators at either end and doubled ones count
// once, and "." levels not at all, as the file system reads them: a target is then written
// one way only, and compares equal to the running executable's path when it is that file.
std::optional<std::string> SubFolderPath(std::string_view folder)
{
    if (folder.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::string path;
    std::size_t start = 0;
    while (start <= folder.size()) {
        const std::size_t end = std::min(folder.find_first_of("/\\", start), folder.size());
        const std::string_view level = folder.substr(start, end - start);
        if (level == "..")
            return std::nullopt;
        if (!level.empty() && level != ".")
            path.append(level).append("/");
        start = end + 1;
    }
    return path;
}

// A version stamp read as a signed 64-bit number: blanks and tabs skipped, an optional sign,
// then decimal digits up to the first other character; no digits read as 0. Unlike the
// program's general integer reader it takes no "$" (hexadecimal) or "%" (binary) form. A
// value beyond 64 bits stays at the largest (or smallest) one rather than wrapping round.
std::int64_t StampValue(std::string_view stamp)
{
    std::size_t i = 0;
    while (i < stamp.size() && (stamp[i] == ' ' || stamp[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < stamp.size() && (stamp[i] == '+' || stamp[i] == '-'))
        negative = stamp[i++] == '-';
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max();
    std::int64_t value = 0;
    for (; i < stamp.size() && stamp[i] >= '0' && stamp[i] <= '9'; ++i) {
        const int digit = stamp[i] - '0';
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }
    return negative ? -value : value;
}

} // namespace

std::string NormalizeUpdateList(std::string_view text)
{
    std::string list = platform::ReplaceAllExact(platform::ReplaceAllExact(text, "\r\n", "\r"), "\n", "\r");
    std::string joined;
    joined.reserve(list.size());
    for (const char c : list)
        if (!(c == '\r' && !joined.empty() && joined.back() == '\r'))
            joined.push_back(c);
    while (joined.size() >= 2 && joined.back() == '\r')
        joined.pop_back();
    return std::string(platform::TrimSpaces(joined));
}

std::vector<std::string> UpdateListLines(std::string_view list)
{
    return SplitAtEvery(list, '\r');
}

std::string PublishedStamp(std::string_view list)
{
    const std::string_view firstLine = list.substr(0, list.find('\r'));
    if (TextField(firstLine, "#", 1) != "VERSION")
        return std::string(ProgramStamp);
    return std::string(platform::TrimSpaces(TextField(list, "#", 2)));
}

bool IsNewerStamp(std::string_view published)
{
    return StampValue(published) > StampValue(ProgramStamp);
}

UpdateFile UpdateFileOfLine(std::string_view line, std::string_view programDir)
{
    UpdateFile file;
    const std::string_view name = platform::TrimSpaces(TextField(line, "#", 3));
    file.name = std::string(name);
    std::string base(platform::TrimSpaces(TextField(line, "#", 4)));
    if (base.empty() || base.back() != '/')
        base += '/';
    file.address = base + std::string(name);
    const std::optional<std::string> folder = SubFolderPath(platform::TrimSpaces(TextField(line, "#", 5)));
    file.usable = IsPlainFileName(name) && folder.has_value();
    if (file.usable)
        file.target = std::string(programDir) + *folder + std::string(name);
    return file;
}

} // namespace tools
