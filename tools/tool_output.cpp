/*
 * Reads progress percentages, completion checks and announced sizes out of single pieces of Wget,
 * aria2 and xh output, and builds the progress text shown for them. Each function looks at one
 * piece only and keeps no state between calls, so a runner may call them in any order and on
 * recorded output.
 */
#include "tools/tool_output.h"

#include "platform/utf8.h"
#include "tools/text_fields.h"

namespace tools {
namespace {

std::size_t CountOccurrences(std::string_view text, std::string_view what)
{
    std::size_t count = 0;
    // `what` must not be empty: each search resumes at the end of the last match, so overlapping
    // matches are not counted.
    for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

} // namespace

std::string ProgressText(std::string_view percentage, std::string_view prefix, std::string_view suffix)
{
    std::string text;
    if (!prefix.empty())
        text.append(prefix).append(" ");
    text.append(percentage);
    if (!suffix.empty())
        text.append(" ").append(suffix);
    return text;
}

std::optional<std::string> WgetPercentage(std::string_view piece)
{
    const std::size_t n = CountOccurrences(piece, "% ");
    if (n == 0)
        return std::nullopt;
    // The field ends at the n-th percent sign. For " 50K .......... 45% 1.2M 3s", n is 1 and the
    // field is " 50K .......... 45". Cutting it to its last three characters gives " 45", and
    // trimming gives "45%".
    std::string_view field = TextField(piece, "%", n);
    if (platform::CharCount(field) > 3)
        field = platform::RightChars(field, 3);
    return std::string(platform::TrimSpaces(field)) + "%";
}

bool WgetSavedLineHolds(std::string_view piece, std::string_view outFile)
{
    // The saved name is matched with every backslash of outFile written as "/".
    const std::string savedLine = "'" + platform::ReplaceAllExact(outFile, "\\", "/") + "' saved [";
    if (piece.find(savedLine) == std::string_view::npos)
        return false;
    constexpr std::string_view marker = "saved [";
    const std::string_view counts = piece.substr(piece.find(marker) + marker.size());
    return platform::IntegerValue(TextField(counts, "/", 1)) == platform::IntegerValue(TextField(counts, "/", 2));
}

std::optional<std::string> Aria2Percentage(std::string_view piece)
{
    const std::size_t marker = piece.find("%) CN:");
    if (marker == std::string_view::npos)
        return std::nullopt;
    const std::size_t markerChar = platform::CharCount(piece.substr(0, marker));
    // Starting five characters before the marker leaves exactly one "(" in front of a number of up
    // to three digits, so earlier brackets are not counted. "[#1 2.0MiB/4.0MiB(50%) CN:1]" gives
    // "iB(50%) CN:1]". Its second "("-field, cut at ")", is "50%".
    const std::string_view from = platform::MidChars(piece, markerChar >= 5 ? markerChar - 5 : 0);
    return std::string(TextField(TextField(from, "(", 2), ")", 1));
}

std::string XhPercentage(std::int64_t received, std::int64_t size)
{
    // Wide enough that received * 100 cannot overflow.
    const __int128 percent = static_cast<__int128>(received) * 100 / size;
    return std::to_string(static_cast<std::int64_t>(percent)) + "%";
}

std::optional<std::string> ProbeContentLength(std::string_view piece)
{
    // ASCII lowering keeps every byte at its place, so the index found in the lowered text points
    // into the original piece.
    const std::size_t at = platform::AsciiLower(piece).find("content-length:");
    if (at == std::string::npos)
        return std::nullopt;
    const std::string_view value = platform::TrimSpaces(TextField(piece.substr(at), ":", 2));
    // The value is read as an integer and printed back, so the result is plain decimal text.
    return std::string(platform::TrimSpaces(std::to_string(platform::IntegerValue(value))));
}

std::int64_t HeaderContentLength(std::string_view headers)
{
    constexpr std::string_view name = "content-length:";
    const std::size_t a = platform::AsciiLower(headers).find(name);
    if (a == std::string::npos)
        return -1;
    const std::size_t b = headers.find("\r\n", a);
    if (b == std::string_view::npos)
        return -1;
    // The value runs from just after the name up to the first CR LF after it.
    return platform::IntegerValue(headers.substr(a + name.size(), b - a - name.size()));
}

} // namespace tools
