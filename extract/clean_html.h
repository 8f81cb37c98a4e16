#pragma once
// Cleans the HTML of one article into the text of a document: attributes, scripts,
// comments, the document head, interactive and embedded element tags and empty elements go,
// then every tag but a few formatting tags (or every tag) is stripped. Pure and thread-safe.
#include <string>
#include <string_view>

namespace extract {

std::string CleanHtml(std::string_view html, bool keepFormatting, bool removeScripts, bool keepImages,
                      bool keepLinks, bool keepTables);

} // namespace extract
