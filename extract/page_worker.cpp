#include "extract/page_worker.h"

#include "core/crawl_job.h"
#include "core/language.h"
#include "extract/busy_wait.h"
#include "extract/chain_patterns.h"
#include "extract/clean_html.h"
#include "extract/document_file.h"
#include "extract/image_download.h"
#include "extract/line_breaks.h"
#include "extract/long_file_name.h"
#include "extract/safe_clean_html.h"
#include "extract/text_helpers.h"
#include "extract/wordpress.h"
#include "platform/files.h"
#include "platform/utf8.h"

#include <algorithm>
#include <mutex>

namespace extract {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view StartPageName = "$_PaginaInicial.html";
constexpr std::string_view ListEnd = "[FINIMAGENES]";
constexpr int UntitledMessage = 26;

// The page's script and style elements removed in place.
void RemoveScriptsAndStyles(std::string& page)
{
    for (const ChainStep step : {ChainStep::WorkerScripts, ChainStep::WorkerStyles}) {
        if (!RemovePasses(page, step, {}, StepWork(page.size()))) {
            // The last guard: every element from its opening to its closing tag or the text's end.
            page = SafeCleanHtml(std::move(page), true, true, true, true);
        }
    }
}

// Title and article by the crawl's blog type.
void TakeTitleAndArticle(std::string& page, std::string_view blogType, DocumentText& result)
{
    const std::string type = platform::AsciiUpper(blogType);
    if (type == "DESCONOCIDO") {
        result.title = ExtractBetween(page, "<title>", "</title>", false);
    } else if (type == "WP" && !TakeWordPressArticle(page, result.title)) {
        return;
    }
    result.yieldsDocument = !platform::TrimSpaces(page).empty();
}

struct Images {
    std::string list; // "./imagenes/name" LF per image, "[NOIMAGENES]", or empty
    std::int64_t count = 0;
};

// Downloads the document's images (tags pointed at the local copies), or only counts its image
// tags when external images are kept.
Images HandleImages(std::string& document)
{
    Images images;
    if (core::CrawlJob.SaveImages == 0)
        return images;
    if (core::CrawlJob.KeepExternalImages != 0) {
        for (std::size_t at = document.find("<img "); at != std::string::npos; at = document.find("<img ", at + 1))
            ++images.count;
        return images;
    }
    std::string result = DownloadImages(document, core::ImagesDir, "./imagenes/", "", false);
    const std::size_t end = result.find(ListEnd);
    images.list = result.substr(0, end);
    images.count = std::count(images.list.begin(), images.list.end(), '\n');
    document = result.substr(end + ListEnd.size());
    return images;
}

void CountDocument(const PageWorkerSlot& slot, const Images& images, std::int64_t words)
{
    const std::lock_guard<std::mutex> lock(core::CrawlJobLock);
    core::CrawlJob.Saved += 1;
    core::CrawlJob.Images += images.count;
    core::STRDatosURL& row = core::CrawlJob.Results.emplace_back();
    row.Url = slot.Url;
    row.ArchivoHTML = slot.DocName;
    row.Imagenes = images.list;
    row.numPalabras = core::CrawlJob.MinWords > 0 ? words : 0;
}

// The words of a cleaned document's tag-free text, less one per space in the title, never below 0.
std::int64_t DocumentWords(std::string document, std::string_view title)
{
    const std::string plain = CleanHtml(std::move(document), false, true, false, false, false);
    const std::int64_t words = CountWords(plain, "w") - std::count(title.begin(), title.end(), ' ');
    return std::max<std::int64_t>(words, 0);
}

// Everything between reading the page and the final wait; returns early, quietly, whenever
// the page yields no document.
void WriteDocument(PageWorkerSlot& slot)
{
    const PageSource source{slot.PageText, core::CrawlJob.BlogType, core::Message(UntitledMessage)};
    DocumentText page = ComposeDocument(source);
    if (!page.yieldsDocument)
        return;
    const std::string name = DocumentName(slot.Url);
    if (core::CrawlJob.ExportExcel == 0)
        return;

    const std::int64_t minWords = core::CrawlJob.MinWords;
    std::string document = std::move(page.text);
    const std::int64_t words = CleanDocument(document, page.title, source, core::CrawlJob.SaveImages != 0,
                                             core::CrawlJob.KeepUrls != 0, minWords);
    if (minWords > 0 && words < minWords)
        return;

    DocumentFile file;
    if (!file.Create(core::SiteDir + name))
        return;
    const Images images = HandleImages(document);
    slot.ImageCount = images.count;
    // A document that cannot be written whole is not kept, nor counted.
    if (!file.Write(document)) {
        file.Discard();
        return;
    }
    file.Close();
    slot.DocName = name;
    CountDocument(slot, images, words);
}

} // namespace

DocumentText ComposeDocument(const PageSource& source)
{
    // Room for the heading in front and for both line-break layouts of the cleaning (before its
    // first step and after its last), so that none of them copies the page again.
    std::string page;
    page.reserve(source.text.size() + 256 + 2 * LineBreakRoom(source.text));
    page.append(source.text);
    RemoveScriptsAndStyles(page);
    return ComposeScriptlessDocument(std::move(page), source.blogType, source.untitled);
}

DocumentText ComposeScriptlessDocument(std::string page, std::string_view blogType, std::string_view untitled)
{
    DocumentText result;
    TakeTitleAndArticle(page, blogType, result);
    if (!result.yieldsDocument)
        return result;
    if (result.title.empty())
        result.title = untitled;
    const std::string heading = "<h1>" + result.title + "</h1>\r\n\r\n";
    // A title longer than the room costs one copy of the page, to the size the cleaning needs
    // (the insert alone would double the buffer and leave the layout no room).
    const std::size_t needed = page.size() + heading.size() + 2 * (LineBreakRoom(heading) + LineBreakRoom(page));
    if (page.capacity() < needed)
        page.reserve(needed);
    page.insert(0, heading);
    result.text = std::move(page);
    return result;
}

std::int64_t CleanDocument(std::string& document, std::string_view title, const PageSource& source, bool keepImages,
                           bool keepLinks, std::int64_t minWords)
{
    document = CleanHtml(std::move(document), true, true, keepImages, keepLinks, false);
    if (minWords <= 0)
        return 0;
    if (document.size() < kCountInPlaceFrom)
        return DocumentWords(document, title);
    // Counted in its own buffer, then made again when it is kept.
    const std::int64_t words = DocumentWords(std::move(document), title);
    if (words >= minWords) {
        document = ComposeDocument(source).text;
        document = CleanHtml(std::move(document), true, true, keepImages, keepLinks, false);
    }
    return words;
}

std::optional<std::string> ReadPageFile(const std::string& path)
{
    // Only a regular file is read (a FIFO or a device must not hold the worker), and no larger
    // one than the dispatcher lets through, should it have grown since.
    std::optional<std::string> text = platform::ReadTextFile(path, MaxPageFileSize - 1);
    if (!text)
        return text;
    if (text->starts_with(ByteOrderMark))
        text->erase(0, ByteOrderMark.size());
    text->erase(std::remove_if(text->begin(), text->end(), [](char c) { return c == '\r' || c == '\n'; }), text->end());
    return text;
}

std::string DocumentName(std::string_view url)
{
    std::string name;
    const std::size_t scheme = url.find("://");
    if (scheme != std::string_view::npos) {
        const std::size_t slash = url.find('/', scheme + 3);
        if (slash != std::string_view::npos) {
            const std::string_view path = url.substr(slash + 1);
            name = path.substr(0, path.find('?'));
        }
    }
    if (!name.empty() && name.back() == '/')
        name.pop_back();
    if (platform::TrimSpaces(name).empty())
        name = StartPageName;
    std::replace(name.begin(), name.end(), '/', '-');
    if (name.size() < 5 || platform::AsciiLower(std::string_view(name).substr(name.size() - 5)) != ".html")
        name += ".html";
    return FitFileNameLength(std::move(name));
}

void ProcessPage(PageWorkerSlot& slot)
{
    slot.Status = "OK";
    if (std::optional<std::string> text = ReadPageFile(slot.TempFile)) {
        slot.PageText = std::move(*text);
        platform::DeleteFile(slot.TempFile);
    }
    WriteDocument(slot);
    slot.Done = 1;
    BusyWait(10);
}

} // namespace extract
