#pragma once
// The URL filter list ("customfootprintToIgnore.txt", or the built-in list) and the exclusion
// pattern built from it, which the crawl hands to the downloader as its reject pattern. Both
// forms live in core::UrlFilterText.
#include <cstdint>

namespace app {

// UrlFilterText = the filter file's text, or the built-in list (lower-cased) when useDefault
// is 1 or the file is missing or unreadable; spaces trimmed at both ends.
void LoadUrlFilters(std::int8_t useDefault);
// Writes UrlFilterText as it is to the filter file, replacing it whole or not at all; a file
// that cannot be written is skipped silently.
void SaveUrlFilters();
// Turns the list in UrlFilterText into ".*(" + escaped entries joined by "|" + ")", in place.
void BuildUrlFilterRegex();

} // namespace app
