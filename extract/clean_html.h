#pragma once
// Cleans the HTML of one article into the text of a document: attributes, scripts,
// comments, the document head, interactive and embedded element tags and empty elements go,
// then every tag but a few formatting tags (or every tag) is stripped. Pure and thread-safe;
// the compiled patterns are shared read-only. A step whose search runs into PCRE2's match
// limit keeps the text it was given (see ReplaceRegex), and the chain goes on.
#include <string>
#include <string_view>

namespace extract {

std::string CleanHtml(std::string_view html, bool keepFormatting, bool removeScripts, bool keepImages,
                      bool keepLinks, bool keepTables);

} // namespace extract
