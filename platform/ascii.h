#pragma once
// ASCII letter and digit tests and letter case, for UTF-8 texts (whose multi-byte sequences
// hold no ASCII byte) and for the rules that name ASCII only. No locale is consulted.
namespace platform {

constexpr bool IsAsciiUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}
constexpr bool IsAsciiLower(char c)
{
    return c >= 'a' && c <= 'z';
}
constexpr bool IsAsciiLetter(char c)
{
    return IsAsciiUpper(c) || IsAsciiLower(c);
}
constexpr bool IsAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}
// What \w matches without Unicode properties: a letter, a digit or "_".
constexpr bool IsAsciiWordChar(char c)
{
    return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_';
}

constexpr char LowerAscii(char c)
{
    return IsAsciiUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char UpperAscii(char c)
{
    return IsAsciiLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}

// The value of a hexadecimal digit (either case), or -1.
constexpr int HexDigitValue(char c)
{
    if (IsAsciiDigit(c))
        return c - '0';
    const char lower = LowerAscii(c);
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

} // namespace platform
