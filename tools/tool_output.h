#pragma once
// What the download runners read from the tools' output, and the progress text they show.
// Pure functions on the texts, so that recorded output can be checked without the tools.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tools {

// The percentage; the prefix and a blank before it when the prefix is not empty; a blank
// and the suffix after it when the suffix is not empty.
std::string ProgressText(std::string_view percentage, std::string_view prefix, std::string_view suffix);

// GNU Wget's log: the percentage of one piece of output (trimmed), taken from the field
// before the last percent sign that is followed by a blank; nothing when the piece holds
// no "% ".
std::optional<std::string> WgetPercentage(std::string_view piece);
// Whether the piece holds the line that says `outFile` was saved, with as many bytes
// received as announced ("saved [345/345]").
bool WgetSavedLineHolds(std::string_view piece, std::string_view outFile);

// aria2's progress line: the percentage between "(" and "%) CN:"; nothing when the piece
// holds no "%) CN:".
std::optional<std::string> Aria2Percentage(std::string_view piece);

// xh's download: bytes received so far times 100 divided by the announced size, the
// fraction cut off, followed by "%". `size` is not 0.
std::string XhPercentage(std::int64_t received, std::int64_t size);
// xh's header output: the value of the first "Content-Length:" (any letter case) of the
// piece as decimal text; nothing when the piece has none.
std::optional<std::string> ProbeContentLength(std::string_view piece);

// The response headers of a request (every response, in order): the value of the first
// "Content-Length:" (any letter case) up to its CR LF; -1 when there is none.
std::int64_t HeaderContentLength(std::string_view headers);

} // namespace tools
