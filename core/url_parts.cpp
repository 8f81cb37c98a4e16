/*
 * Splits URLs by exact first-occurrence searches and derives host forms from the result. SplitUrl
 * returns views into its argument, so each helper copies the host into a string of its own before
 * returning. ComparableHost converts a host through IDNA only when its unescaped bytes go beyond
 * ASCII; HostFileName reshapes only bracketed IPv6 hosts.
 */
#include "core/url_parts.h"

#include "platform/ascii.h"
#include "platform/idna.h"
#include "platform/utf8.h"

#include <algorithm>

namespace core {

namespace {

// The end of a search: the position found, or the end of the text.
std::size_t FoundOrEnd(std::size_t pos, std::string_view text)
{
    return pos == std::string_view::npos ? text.size() : pos;
}

// "%XX" escapes undone; everything else, a malformed escape too, stays as it is.
std::string Unescaped(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape counts only when two hex digits follow the "%": "%C3%BC" gives the two bytes
        // C3 BC, while "%4g" or a "%" near the end is copied as it stands.
        const int high = i + 2 < text.size() && text[i] == '%' ? platform::HexDigitValue(text[i + 1]) : -1;
        const int low = high >= 0 ? platform::HexDigitValue(text[i + 2]) : -1;
        if (low >= 0) {
            bytes += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

bool HasNonAscii(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) > 0x7F; });
}

} // namespace

UrlParts SplitUrl(std::string_view url)
{
    UrlParts parts;

    const std::size_t questionMark = url.find('?');
    if (questionMark != std::string_view::npos) {
        const std::size_t queryStart = questionMark + 1;
        // The query is taken before the scheme test, so a URL without "://" still returns its
        // query and nothing else.
        parts.query = url.substr(queryStart, FoundOrEnd(url.find('#', queryStart), url) - queryStart);
    }

    const std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) {
        return parts;
    }
    parts.scheme = url.substr(0, schemeEnd);

    const std::string_view rest = url.substr(schemeEnd + 3);
    const std::size_t authorityEnd = FoundOrEnd(rest.find_first_of("/?"), rest);
    std::size_t hostStart = 0;
    const std::size_t at = rest.find('@');
    // An at sign past the authority, or none at all (npos), fails this test and leaves user empty.
    if (at < authorityEnd) {
        parts.user = rest.substr(0, at);
        hostStart = at + 1;
    }

    std::size_t hostEnd = FoundOrEnd(rest.find_first_of(":/?", hostStart), rest);
    // An IPv6 address: its colons are not the port's.
    if (rest.substr(hostStart).starts_with('[')) {
        const std::size_t close = rest.find(']', hostStart);
        const std::size_t after = close == std::string_view::npos ? close : close + 1;
        if (close < authorityEnd && (after == rest.size() || rest.find_first_of(":/?", after) == after))
            hostEnd = after;
    }
    parts.host = rest.substr(hostStart, hostEnd - hostStart);

    std::size_t afterAuthority = hostEnd;
    if (hostEnd < rest.size() && rest[hostEnd] == ':') {
        const std::size_t portStart = hostEnd + 1;
        afterAuthority = FoundOrEnd(rest.find_first_of("/?", portStart), rest);
        parts.port = rest.substr(portStart, afterAuthority - portStart);
    }

    // The path leaves out its leading "/", and only a "?" ends it.
    if (afterAuthority < rest.size() && rest[afterAuthority] == '/') {
        const std::size_t pathStart = afterAuthority + 1;
        parts.path = rest.substr(pathStart, FoundOrEnd(rest.find('?', pathStart), rest) - pathStart);
    }
    return parts;
}

std::string GetUrlHost(std::string_view url)
{
    return std::string(SplitUrl(url).host);
}

std::string ComparableHost(std::string_view url)
{
    std::string host(SplitUrl(url).host);
    // A plain ASCII host without "%" returns at once, and so does a host whose escapes decode to
    // ASCII only, which is kept in its escaped form.
    if (host.find('%') == std::string::npos && !HasNonAscii(host))
        return host;
    const std::string unescaped = Unescaped(host);
    if (!HasNonAscii(unescaped))
        return host;
    std::string ascii = platform::IdnaAsciiHost(unescaped);
    // An empty result from the conversion falls back to the host as written.
    return ascii.empty() ? host : ascii;
}

std::string HostFileName(std::string_view url)
{
    std::string host(SplitUrl(url).host);
    // Example: "[fe80::1]" gives "fe80--1"; a host without both brackets is returned unchanged.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
        std::replace(host.begin(), host.end(), ':', '-');
    }
    return host;
}

bool HasWebScheme(std::string_view url)
{
    return platform::StartsWithNoCase(url, "http://") || platform::StartsWithNoCase(url, "https://");
}

} // namespace core
