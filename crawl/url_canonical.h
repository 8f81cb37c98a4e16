#pragma once
// Canonical form of the start URL. The crawl gives the downloader this form, and its host is
// the reference of the same-host test.
//
// Texts are UTF-8. A character outside ASCII in the canonical URL is written as the escaped
// bytes of its UTF-8 form, one "%XX" per byte (é gives %C3%A9); escapes that do not decode
// to valid UTF-8 become U+FFFD first (escaped as %EF%BF%BD), so the result is always valid
// UTF-8. The parts are read by SplitUrl (crawl/url_parts.h), whose host and port also end
// at a "?": "https://h?q" becomes "https://h/?q".
#include <string>
#include <string_view>

namespace crawl {

// Removes every double quote at both ends, then every space, then every single quote, then
// every space again. Tabs and line breaks stay; a text ending in a double quote and a space
// keeps that quote.
std::string StripQuotes(std::string_view text);

// The canonical URL: fragment cut off, escapes decoded, "http://" supplied when the scheme
// is missing, host lower-cased and freed of stray dots, a numeric host turned into a dotted
// IPv4 address, "." and ".." segments resolved, unsafe characters escaped again.
std::string NormalizeUrl(std::string_view url);

// Escapes the characters below 32 or above 126 and "#", "%", "\" and space as "%XX".
// In host mode a "\x" becomes "%"; in path mode (also used for the query) the text loses its
// enclosing spaces first and a "\" is removed together with the character after it. After
// such a "\" pair the next two characters are copied unexamined.
std::string EscapeUrlPart(std::string_view text, bool hostMode);

} // namespace crawl
