#include "extract/long_file_name.h"

#include <cstdint>
#include <string_view>

namespace extract {

namespace {

constexpr std::size_t KeptEnding = 5; // ".html"
constexpr std::size_t HashDigits = 12;

// FNV-1a: the same bytes give the same value on every machine and every run.
std::uint64_t NameHash(std::string_view name)
{
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3u;
    }
    return hash;
}

bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

std::string FitFileNameLength(std::string name)
{
    if (name.size() <= MaxFileNameBytes)
        return name;
    static constexpr char Hex[] = "0123456789abcdef";
    const std::uint64_t hash = NameHash(name);
    std::string mark = "~";
    for (std::size_t digit = HashDigits; digit-- > 0;)
        mark += Hex[(hash >> (4 * digit)) & 0xF];

    // A character split by the ending goes into it whole; a character has at most three bytes
    // behind its first, so the ending stays short whatever the bytes are.
    std::size_t endingStart = name.size() - KeptEnding;
    for (int back = 0; back < 3 && IsContinuationByte(name[endingStart]); ++back)
        --endingStart;
    const std::string ending = name.substr(endingStart);
    std::size_t cut = MaxFileNameBytes - ending.size() - mark.size();
    while (cut > 0 && IsContinuationByte(name[cut]))
        --cut;
    return name.substr(0, cut) + mark + ending;
}

} // namespace extract
