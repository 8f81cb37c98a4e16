#pragma once
// Exact substring search for the markers of the extraction chain. Many markers begin with a
// blank or a quote, which a first-character scan meets every few bytes of a page; a
// Boyer-Moore-Horspool skip table keeps such searches fast on long pages.
#include <algorithm>
#include <functional>
#include <string_view>

namespace extract {

inline std::size_t FindText(std::string_view text, std::string_view what, std::size_t from = 0)
{
    if (from > text.size())
        return std::string_view::npos;
    if (what.size() < 8)
        return text.find(what, from);
    const auto it = std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(),
                                std::boyer_moore_horspool_searcher(what.begin(), what.end()));
    return it == text.end() ? std::string_view::npos : static_cast<std::size_t>(it - text.begin());
}

} // namespace extract
