#pragma once
// The page worker: turns one downloaded page into one document in the site folder, on a
// thread of its own (started by the dispatcher), and counts and lists what it wrote.
#include "extract/worker_slots.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace extract {

// Reads and deletes the slot's page file, takes title and article by the crawl's blog type
// and, with ExportExcel on, cleans them, applies the minimum-word test, handles the images and
// writes the document; sets Done and ends with BusyWait(10). Writes only its own slot, and
// CrawlJob's Saved, Images and Results under CrawlJobLock.
void ProcessPage(PageWorkerSlot& slot);

struct DocumentText {
    bool yieldsDocument = false; // false: the page yields no document
    std::string title;
    std::string text; // "<h1>", the title, "</h1>", two CR LF and the article
};

// What a document is composed from.
struct PageSource {
    std::string_view text; // the page as read
    std::string_view blogType;
    std::string_view untitled; // the title of a page that gives none
};

// The worker's text path up to the document: the page's script and style elements removed,
// title and article taken by the blog type, `untitled` as the title when there is none.
DocumentText ComposeDocument(const PageSource& source);
// The same from a page whose script and style elements are gone.
DocumentText ComposeScriptlessDocument(std::string page, std::string_view blogType, std::string_view untitled);

// A document of this size or more is counted in its own buffer and composed and cleaned once
// more afterwards: the worker then holds the page as read and one copy of its document, not a
// third for the count.
inline constexpr std::size_t kCountInPlaceFrom = std::size_t{4} << 20;

// The composed document (from `source`) cleaned down to the kept tags in place. With minWords
// above 0, returns its words: those of its tag-free text, less one per space in the title,
// never below 0; when they fall short of minWords the document is not needed and may be left
// empty. Returns 0 when minWords is 0.
std::int64_t CleanDocument(std::string& document, std::string_view title, const PageSource& source, bool keepImages,
                           bool keepLinks, std::int64_t minWords);

// The page file's text as a worker reads it: valid UTF-8 (invalid bytes become U+FFFD), a
// leading byte-order mark dropped, every CR and LF removed. Nothing when it cannot be opened or
// is not a regular file.
std::optional<std::string> ReadPageFile(const std::string& path);

// The document's file name for a page URL: the URL's path (behind the first "/" after "://",
// up to the first "?") without one final "/", "$_PaginaInicial.html" when that is blank, every
// "/" turned into "-" and ".html" appended unless it ends so in any letter case; a name over
// 255 bytes is shortened by FitFileNameLength.
std::string DocumentName(std::string_view url);

} // namespace extract
