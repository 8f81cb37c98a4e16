#include "extract/page_worker.h"

#include "core/crawl_job.h"
#include "core/language.h"
#include "extract/busy_wait.h"
#include "extract/clean_html.h"
#include "extract/document_file.h"
#include "extract/image_download.h"
#include "extract/long_file_name.h"
#include "extract/regex_replace.h"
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

std::string RemoveScriptsAndStyles(std::string page)
{
    constexpr std::uint32_t options = platform::RegexDotAll | platform::RegexExtended | platform::RegexNewlineAnyCrlf;
    // Compiled once, read-only, shared by the workers.
    static const platform::Regex scripts(R"(<script\b[^<]*(?:(?!<\/script>)<[^<]*)*<\/script>)", options);
    static const platform::Regex styles(R"(<style\b[^<]*(?:(?!<\/style>)<[^<]*)*<\/style>)", options);
    // Moved through both steps: a step that removes nothing hands the page back uncopied.
    return ReplaceRegex(ReplaceRegex(std::move(page), scripts, ""), styles, "");
}

struct TitledPage {
    bool yieldsDocument = false;
    std::string title;
    std::string text;
};

// Title and article by the crawl's blog type.
TitledPage TakeTitleAndArticle(std::string page)
{
    TitledPage result;
    const std::string type = platform::AsciiUpper(core::CrawlJob.BlogType);
    if (type == "DESCONOCIDO") {
        result.title = ExtractBetween(page, "<title>", "</title>", false);
    } else if (type == "WP") {
        WordPressArticle article = ExtractWordPressArticle(page);
        if (!article.accepted)
            return result;
        result.title = std::move(article.title);
        page = std::move(article.body);
    }
    result.yieldsDocument = !platform::TrimSpaces(page).empty();
    result.text = std::move(page);
    return result;
}

// The words of the cleaned document, less one per space in the title, never below 0.
std::int64_t DocumentWords(std::string_view document, std::string_view title)
{
    const std::string plain = CleanHtml(document, false, true, false, false, false);
    const std::int64_t words = CountWords(plain, "w") - std::count(title.begin(), title.end(), ' ');
    return std::max<std::int64_t>(words, 0);
}

struct Images {
    std::string list;     // "./imagenes/name" LF per image, "[NOIMAGENES]", or empty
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

// Everything between reading the page and the final wait; returns early, quietly, whenever
// the page yields no document.
void WriteDocument(PageWorkerSlot& slot)
{
    TitledPage page = TakeTitleAndArticle(RemoveScriptsAndStyles(slot.PageText));
    if (!page.yieldsDocument)
        return;
    if (page.title.empty())
        page.title = core::Message(UntitledMessage);
    std::string document = "<h1>" + page.title + "</h1>\r\n\r\n" + page.text;
    page.text = std::string();
    const std::string name = DocumentName(slot.Url);
    if (core::CrawlJob.ExportExcel == 0)
        return;

    document = CleanHtml(document, true, true, core::CrawlJob.SaveImages != 0, core::CrawlJob.KeepUrls != 0, false);
    std::int64_t words = 0;
    if (core::CrawlJob.MinWords > 0) {
        words = DocumentWords(document, page.title);
        if (words < core::CrawlJob.MinWords)
            return;
    }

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

std::optional<std::string> ReadPageFile(const std::string& path)
{
    // Only a regular file is read (a FIFO or a device must not hold the worker), and no larger
    // one than the dispatcher lets through, should it have grown since.
    std::optional<std::string> text = platform::ReadTextFile(path, MaxPageFileSize - 1);
    if (!text)
        return text;
    if (text->starts_with(ByteOrderMark))
        text->erase(0, ByteOrderMark.size());
    text->erase(std::remove_if(text->begin(), text->end(), [](char c) { return c == '\r' || c == '\n'; }),
                text->end());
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
