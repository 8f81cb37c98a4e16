#pragma once
// Number helpers of URL canonicalisation: a dotless host made of digits (decimal or
// hexadecimal) names an IPv4 address.
#include <cstdint>
#include <string_view>

namespace crawl {

// True when the text is not empty and every character is one of "0123456789".
bool IsDecimalText(std::string_view text);
// True when the text is not empty and every character is a hexadecimal digit (either case).
bool IsHexText(std::string_view text);
// The text read as hexadecimal; 0 when it is empty or holds any other character. Beyond
// sixteen digits the high ones are shifted out.
std::uint64_t HexToInt(std::string_view text);
// The four bytes in reverse order.
std::uint32_t SwapIpv4Bytes(std::uint32_t value);

} // namespace crawl
