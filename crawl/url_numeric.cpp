/*
 * Tests a dotless host for all-decimal or all-hexadecimal text, reads hexadecimal text into a
 * 64-bit value and reverses the bytes of a 32-bit value; the functions share no state.
 */
#include "crawl/url_numeric.h"

#include "platform/ascii.h"

namespace crawl {

bool IsDecimalText(std::string_view text)
{
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        if (!platform::IsAsciiDigit(c)) {
            return false;
        }
    }
    return true;
}

bool IsHexText(std::string_view text)
{
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        if (platform::HexDigitValue(c) < 0) {
            return false;
        }
    }
    return true;
}

std::uint64_t HexToInt(std::string_view text)
{
    std::uint64_t value = 0;
    for (char c : text) {
        const int digit = platform::HexDigitValue(c);
        if (digit < 0) {
            return 0;
        }
        // Each digit shifts in four bits: "1F" gives (1 << 4) + 15 = 31.
        value = (value << 4) + static_cast<std::uint64_t>(digit);
    }
    return value;
}

std::uint32_t SwapIpv4Bytes(std::uint32_t value)
{
    // Example: 0x0A000001 becomes 0x0100000A.
    return ((value & 0x000000FFu) << 24) | ((value & 0x0000FF00u) << 8) | ((value & 0x00FF0000u) >> 8) |
           ((value & 0xFF000000u) >> 24);
}

} // namespace crawl
