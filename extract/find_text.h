#pragma once
// Exact substring search for the markers of the extraction chain. Many markers begin with a
// blank or a quote, which a scan for the first character meets every few bytes of a page;
// scanning for the marker's least common character instead (by a rough ranking of how often
// characters occur in HTML and prose) skips most of the page with memchr.
#include "platform/ascii.h"

#include <cstring>
#include <string_view>

namespace extract {

namespace detail {

// Higher is more common; characters not ranked are taken as rare.
constexpr int Commonness(unsigned char c)
{
    constexpr std::string_view kByFrequency = " etaoinsrhldcu\"=<>/pmfgwyb.,-vk:_;#0123456789";
    const std::size_t at = kByFrequency.find(platform::LowerAscii(static_cast<char>(c)));
    return at == std::string_view::npos ? 0 : static_cast<int>(kByFrequency.size() - at);
}

} // namespace detail

inline std::size_t FindText(std::string_view text, std::string_view what, std::size_t from = 0)
{
    if (what.empty() || from > text.size() || text.size() - from < what.size())
        return what.empty() && from <= text.size() ? from : std::string_view::npos;
    std::size_t anchor = 0;
    for (std::size_t i = 1; i < what.size(); ++i)
        if (detail::Commonness(static_cast<unsigned char>(what[i])) <
            detail::Commonness(static_cast<unsigned char>(what[anchor])))
            anchor = i;
    const char* const base = text.data();
    const char* const last = base + text.size() - what.size(); // last possible start
    const char* p = base + from + anchor;
    while (p <= last + anchor) {
        const auto* hit =
            static_cast<const char*>(std::memchr(p, what[anchor], static_cast<std::size_t>(last + anchor - p) + 1));
        if (!hit)
            return std::string_view::npos;
        const char* start = hit - anchor;
        if (std::memcmp(start, what.data(), what.size()) == 0)
            return static_cast<std::size_t>(start - base);
        p = hit + 1;
    }
    return std::string_view::npos;
}

} // namespace extract
