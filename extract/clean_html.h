#pragma once
// Cleans the HTML of one article into the text of a document: attributes, scripts,
// comments, the document head, interactive and embedded element tags and empty elements go,
// then every tag but a few formatting tags (or every tag) is stripped. Pure and thread-safe.
//
// Every pattern step finds exactly what PCRE2's plain search of its pattern finds, by the
// linear searches of extract/chain_patterns.h. Each step may read StepWork(text size) bytes:
// far more than any page needs. Should a step ever read more, the last guard gives the
// text so far the safe cleaning of extract/safe_clean_html.h instead: no script or style
// content and no tag outside the kept ones.
#include <cstdint>
#include <string>
#include <string_view>

namespace extract {

std::string CleanHtml(std::string_view html, bool keepFormatting, bool removeScripts, bool keepImages, bool keepLinks,
                      bool keepTables);
// The same on a text the caller hands over (a page is then held twice at most).
std::string CleanHtml(std::string&& html, bool keepFormatting, bool removeScripts, bool keepImages, bool keepLinks,
                      bool keepTables);

} // namespace extract
