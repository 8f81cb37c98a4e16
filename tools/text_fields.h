#pragma once
// Fields of a text split at a separator, counted from 1, as the tools' output and the update
// list are read; and all pieces of a text at once.
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// Field n of the text split at every `separator`; "" when there are fewer fields.
inline std::string_view TextField(std::string_view text, std::string_view separator, std::size_t n)
{
    std::size_t start = 0;
    for (std::size_t field = 1; field < n; ++field) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos)
            return {};
        start = at + separator.size();
    }
    const std::size_t end = text.find(separator, start);
    return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// Every piece of the text between separators (one more than there are separators).
inline std::vector<std::string> SplitAtEvery(std::string_view text, char separator)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string_view::npos; start = at + 1)
        pieces.emplace_back(text.substr(start, at - start));
    pieces.emplace_back(text.substr(start));
    return pieces;
}

} // namespace tools
