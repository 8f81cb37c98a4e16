#pragma once
// The last guard of the text chain, for a page on which a step of CleanHtml or of the page
// worker read more than it may: a cleaning that needs no search to be bounded. Pure and
// thread-safe.
#include <string>

namespace extract {

// The last guard's cleaning: script and style elements (any letter case) and comments go
// with their content, up to their end or the end of the text; of the other tags only the
// kept formatting tags stay, without attributes but an image's src and a link's absolute
// href, and only when keepFormatting is on; a "<" that opens no tag becomes "&lt;", so that no
// tag forms across what was taken out. Then NormalizeLineBreaks.
std::string SafeCleanHtml(std::string text, bool keepFormatting, bool keepImages, bool keepLinks, bool keepTables);

} // namespace extract
