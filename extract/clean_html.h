#pragma once
// Cleans the HTML of one article into the text of a document: attributes, scripts,
// comments, the document head, interactive and embedded element tags and empty elements go,
// then every tag but a few formatting tags (or every tag) is stripped. Pure and thread-safe.
//
// Every pattern step finds exactly what PCRE2's plain search of its pattern finds, by the
// linear searches of extract/chain_patterns.h. Each step may read StepWork(text size) bytes:
// far more than any page needs. Should a step ever read more, the last guard gives the
// text so far the safe cleaning below instead: no script or style content and no tag
// outside the kept ones.
#include <cstdint>
#include <string>
#include <string_view>

namespace extract {

std::string CleanHtml(std::string_view html, bool keepFormatting, bool removeScripts, bool keepImages,
                      bool keepLinks, bool keepTables);
// The same on a text the caller hands over (a page is then held twice at most).
std::string CleanHtml(std::string&& html, bool keepFormatting, bool removeScripts, bool keepImages, bool keepLinks,
                      bool keepTables);

// The last guard's cleaning: script and style elements (any letter case) and comments go
// with their content, up to their end or the end of the text; of the other tags only the
// kept formatting tags stay, without attributes but an image's src and a link's absolute
// href, and only when keepFormatting is on; a "<" that opens no tag becomes "&lt;", so that no
// tag forms across what was taken out. Then NormalizeLineBreaks.
std::string SafeCleanHtml(std::string text, bool keepFormatting, bool keepImages, bool keepLinks, bool keepTables);

} // namespace extract
