#include "crawl/url_canonical.h"

#include "core/url_parts.h"
#include "crawl/url_numeric.h"
#include "platform/utf8.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace crawl {

namespace {

std::string_view StripChar(std::string_view text, char c)
{
    while (!text.empty() && text.front() == c) {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == c) {
        text.remove_suffix(1);
    }
    return text;
}

// Bytes of the UTF-8 character that starts at pos (1 for a stray byte), never past the end.
std::size_t CharLength(std::string_view text, std::size_t pos)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 1;
    if ((lead & 0xE0u) == 0xC0u) {
        length = 2;
    } else if ((lead & 0xF0u) == 0xE0u) {
        length = 3;
    } else if ((lead & 0xF8u) == 0xF0u) {
        length = 4;
    }
    return std::min(length, text.size() - pos);
}

bool IsUnsafe(unsigned char c)
{
    return c < 32 || c > 126 || c == '#' || c == '%' || c == '\\' || c == ' ';
}

void AppendEscape(std::string& out, unsigned char byte)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    out += '%';
    out += digits[byte >> 4];
    out += digits[byte & 0x0Fu];
}

// "%XX" gives that byte and "+" a space. A malformed escape or a zero byte ends the text:
// the rest is dropped. Other bytes pass through, so UTF-8 typed as such survives.
std::string PercentDecode(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        char byte = text[i];
        if (byte == '%') {
            const std::string_view digits = text.substr(i + 1, 2);
            if (digits.size() < 2 || !IsHexText(digits)) {
                break;
            }
            byte = static_cast<char>(HexToInt(digits));
            i += 3;
        } else {
            if (byte == '+') {
                byte = ' ';
            }
            ++i;
        }
        if (byte == '\0') {
            break;
        }
        bytes += byte;
    }
    return platform::RepairUtf8(bytes);
}

// Most significant byte first: 258 gives 0.0.1.2.
std::string DottedQuad(std::uint32_t value)
{
    const std::uint32_t swapped = SwapIpv4Bytes(value);
    std::string out;
    for (int shift = 0; shift < 32; shift += 8) {
        if (shift > 0) {
            out += '.';
        }
        out += std::to_string((swapped >> shift) & 0xFFu);
    }
    return out;
}

std::string CanonicalHost(std::string_view host)
{
    host = StripChar(host, '.');
    std::string collapsed;
    collapsed.reserve(host.size());
    for (char c : host) {
        if (c != '.' || collapsed.empty() || collapsed.back() != '.') {
            collapsed += c;
        }
    }
    std::string lower = platform::AsciiLower(collapsed);

    if (IsDecimalText(lower)) {
        std::uint64_t value = 0; // wraps on overflow, as unsigned arithmetic does
        for (char c : lower) {
            value = value * 10 + static_cast<std::uint64_t>(c - '0');
        }
        return DottedQuad(static_cast<std::uint32_t>(value));
    }
    if (IsHexText(lower)) {
        return DottedQuad(static_cast<std::uint32_t>(HexToInt(lower)));
    }
    return lower;
}

// Fields are visited from the last to the first; each ".." cancels the next field to its
// left, empty inner fields vanish, and ".." that cancel nothing stay in front as "../",
// every further one as "/../" (so two of them show as "/../../").
std::string ResolveDotSegments(std::string_view path)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) {
            fields.push_back(path.substr(start));
            break;
        }
        fields.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }

    // Kept pieces, last first; each but the last field's keeps its "/".
    std::vector<std::string_view> kept;
    std::size_t up = 0;
    const std::size_t last = fields.size() - 1;
    for (std::size_t i = fields.size(); i-- > 0;) {
        const std::string_view field = fields[i];
        if (i == 0 && field.empty()) {
            continue;
        }
        if (field == "..") {
            ++up;
        } else if (up > 0) {
            --up;
        } else if (i == last) {
            kept.push_back(field);
        } else if (!field.empty()) {
            kept.push_back(path.substr(field.data() - path.data(), field.size() + 1));
        }
    }

    std::string resolved;
    resolved.reserve(path.size() + 4 * up);
    for (std::size_t k = up; k > 1; --k) {
        resolved += "/../";
    }
    if (up > 0) {
        resolved += "../";
    }
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        resolved += *it;
    }
    return resolved;
}

} // namespace

std::string StripQuotes(std::string_view text)
{
    return std::string(StripChar(StripChar(StripChar(StripChar(text, '"'), ' '), '\''), ' '));
}

std::string NormalizeUrl(std::string_view url)
{
    const std::string_view typed = platform::TrimSpaces(url.substr(0, url.find('#')));
    const core::UrlParts typedParts = core::SplitUrl(typed);

    std::string decoded = PercentDecode(typed);
    if (core::SplitUrl(decoded).scheme.empty()) {
        decoded.insert(0, "http://");
    }
    const core::UrlParts parts = core::SplitUrl(decoded);
    const std::string path = ResolveDotSegments(platform::ReplaceAllExact(parts.path, "/./", "/"));

    // The scheme keeps its letter case as typed; typed text is repaired like decoded text.
    std::string result = typedParts.scheme.empty() ? std::string("http") : platform::RepairUtf8(typedParts.scheme);
    result += "://";
    result += EscapeUrlPart(CanonicalHost(parts.host), true);
    if (!parts.port.empty()) {
        result += ':';
        result += parts.port;
    }
    result += '/';
    result += EscapeUrlPart(path, false);
    // The test looks at the typed text while the query comes from the decoded one, so an
    // escaped "?" that becomes the only one ends the path and drops what follows it.
    if (typed.find('?') != std::string_view::npos) {
        result += '?';
        result += EscapeUrlPart(parts.query, false);
    }
    return result;
}

std::string EscapeUrlPart(std::string_view text, bool hostMode)
{
    if (!hostMode) {
        text = platform::TrimSpaces(text);
    }
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    std::size_t i = 0;
    const auto copyUnexamined = [&](int count) {
        for (; count > 0 && i < text.size(); --count) {
            const std::size_t length = CharLength(text, i);
            out.append(text.substr(i, length));
            i += length;
        }
    };
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!IsUnsafe(c)) {
            out += static_cast<char>(c);
            ++i;
        } else if (c == '\\' && hostMode && i + 1 < text.size() && text[i + 1] == 'x') {
            out += '%';
            i += 2;
            copyUnexamined(2);
        } else if (c == '\\' && !hostMode) {
            i += i + 1 < text.size() ? 1 + CharLength(text, i + 1) : 1;
            copyUnexamined(2);
        } else {
            const std::size_t length = CharLength(text, i);
            for (std::size_t k = 0; k < length; ++k) {
                AppendEscape(out, static_cast<unsigned char>(text[i + k]));
            }
            i += length;
        }
    }
    return out;
}

} // namespace crawl
