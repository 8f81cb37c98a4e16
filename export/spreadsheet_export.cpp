/*
 * Builds the crawl's workbook once the crawl is over. It waits while a window shows the target
 * file, deletes the earlier file and creates a book with one sheet and a wrap format. It then
 * writes the header row, the column widths and one row per results element, each read back from
 * its saved page, and at the end saves and releases the book. ExportBook carries the handles and
 * the next row through these steps, and its destructor releases a book that an early return leaves
 * open. Status text and event pumping run between the rows.
 */
#include "export/spreadsheet_export.h"

#include "core/crawl_job.h"
#include "core/crawl_log.h"
#include "core/language.h"
#include "core/url_parts.h"
#include "export/file_in_use.h"
#include "export/spreadsheet_library.h"
#include "extract/clean_html.h"
#include "extract/text_helpers.h"
#include "platform/files.h"
#include "platform/gui.h"
#include "platform/utf8.h"

#include <optional>
#include <utility>

namespace spreadsheet {

// Only the file name uses it; the book is always the kind that xlCreateXMLBookCW makes.
std::string SpreadsheetExt = "xlsx";

namespace {

struct Column {
    const char* header;
    double width;
};
// The order must match the cells and formats arrays in WriteDocumentRow, both indexed 0 to 4:
// title, article, words, images, URL.
constexpr Column Columns[] = {{"TITLE", 60}, {"CONTENT", 110}, {"WORDS", 10}, {"IMAGES", 70}, {"URL", 70}};
constexpr double DocumentRowHeight = 100;

std::string InUseQuestion(const std::string& fileName)
{
    return "File '" + fileName + "' is in use\r\n\r\n" + "Close it to continue saving data to Excel\r\n\r\n" +
           "(If your answer is 'NO', no data will be saved to excel file)";
}

// Asks while a window shows the file; false when the user answers No.
bool WaitUntilNotInUse(const std::string& fileName)
{
    // This is a loop, so a file still shown after a Yes is asked about again; any answer other
    // than Yes gives up.
    while (IsFileInUse(fileName))
        if (platform::MessageRequester(core::Message(12), InUseQuestion(fileName),
                                       platform::MessageYesNo | platform::MessageIconWarning) !=
            platform::MessageResultYes)
            return false;
    return true;
}

void ShowStatus(int statusGadget, const std::string& text)
{
    // Without a status control, the text and the event pumping are both skipped.
    if (!platform::IsGadget(statusGadget))
        return;
    platform::SetGadgetText(statusGadget, text);
    core::PumpEventsFor(10);
}

// The text behind the heading line's "</h1>", without the spaces and line feeds at its start
// and the spaces at its end.
std::string ArticleOf(std::string_view document)
{
    const std::size_t heading = document.find("</h1>");
    // The +5 skips the five characters of "</h1>"; a document without a heading keeps its whole
    // text.
    std::string_view article = heading == std::string_view::npos ? document : document.substr(heading + 5);
    article = platform::TrimSpaces(article);
    // For a text of only line feeds, find_first_not_of gives npos and the min removes everything:
    // "  \n\nBody " ends as "Body".
    article.remove_prefix(std::min(article.find_first_not_of('\n'), article.size()));
    return std::string(platform::TrimSpaces(article));
}

std::string WithoutTrailingLineFeeds(std::string_view text)
{
    while (text.ends_with('\n'))
        text.remove_suffix(1);
    return std::string(text);
}

// One row for the results element, read back from its document; none when the document
// cannot be opened.
void WriteDocumentRow(ExportBook& book, const core::STRDatosURL& element, const std::string& siteDir)
{
    // siteDir is joined without a separator, so it must already end in one.
    const std::optional<std::string> document = platform::ReadTextFile(siteDir + element.ArchivoHTML);
    if (!document)
        return;
    const std::string_view text = *document;
    const std::string article = ArticleOf(text);
    // When a minimum word count is set, the count stored by the crawl is used; otherwise the words
    // of the cleaned article are counted here.
    const std::int64_t words =
        core::CrawlJob.MinWords != 0
            ? element.numPalabras
            : extract::CountWords(extract::CleanHtml(article, false, true, false, false, false), "w");
    // TITLE is the document's first line; with no line feed, substr clips npos and the whole text
    // is taken.
    const std::string cells[] = {std::string(text.substr(0, text.find('\n'))), article, std::to_string(words),
                                 WithoutTrailingLineFeeds(element.Imagenes), element.Url};
    // Only CONTENT and IMAGES get the wrap format; a null format leaves a cell at the sheet
    // default.
    const FormatHandle formats[] = {nullptr, book.WrapFormat, nullptr, book.WrapFormat, nullptr};
    for (int column = 0; column < 5; ++column)
        WriteCell(book, book.SpreadsheetRow, column, cells[column], formats[column]);
    xlSheetSetRowW(book.Worksheet, book.SpreadsheetRow, DocumentRowHeight, nullptr, 0);
    // The row advances only when a document was written, so unreadable documents leave no blank
    // rows.
    ++book.SpreadsheetRow;
}

} // namespace

ExportBook::~ExportBook()
{
    // This covers the early returns of ExportToSpreadsheet; SaveAndReleaseWorkbook nulls Workbook,
    // so the book is not released twice.
    if (Workbook != nullptr)
        xlBookReleaseW(Workbook);
}

void WriteCell(const ExportBook& book, std::int32_t row, int column, std::string_view text, FormatHandle format)
{
    if (book.Worksheet == nullptr)
        return;
    const std::string cell = platform::ReplaceAllExact(text, "'", "$0027");
    xlSheetWriteStrW(book.Worksheet, row, column, cell.c_str(), format);
}

bool SaveAndReleaseWorkbook(ExportBook& book)
{
    // Saving comes before the release; the handles are nulled afterwards so that the destructor
    // and WriteCell find no book.
    const bool saved = xlBookSaveW(book.Workbook, book.SpreadsheetFile.c_str()) != 0;
    xlBookReleaseW(std::exchange(book.Workbook, nullptr));
    book.Worksheet = nullptr;
    book.WrapFormat = nullptr;
    return saved;
}

std::string ExportToSpreadsheet(const std::string& siteDir, const std::string& startUrl, int statusGadget)
{
    // The in-use check looks for this bare name, without siteDir, in the window titles.
    const std::string fileName = core::HostFileName(startUrl) + "." + SpreadsheetExt;
    if (!WaitUntilNotInUse(fileName))
        return "[ERROR] FILE WAS IN USE, NO NEW EXCEL FILE HAS BEEN SAVED";

    ExportBook book;
    book.SpreadsheetFile = siteDir + fileName;
    // The earlier export is deleted before the new book is created, even if creating it then
    // fails.
    platform::DeleteFile(book.SpreadsheetFile);
    book.Workbook = xlCreateXMLBookCW();
    if (book.Workbook == nullptr)
        return "";
    book.Worksheet = xlBookAddSheetW(book.Workbook, "sheet1", nullptr);
    if (book.Worksheet == nullptr)
        return "[ERROR] Excel Object could not be created";
    book.WrapFormat = xlBookAddFormatW(book.Workbook, nullptr);
    xlFormatSetWrapW(book.WrapFormat, 1);

    ShowStatus(statusGadget, core::Message(14));
    for (int column = 0; column < 5; ++column)
        WriteCell(book, 0, column, Columns[column].header, nullptr);
    for (int column = 0; column < 5; ++column)
        xlSheetSetColW(book.Worksheet, column, column, Columns[column].width, nullptr, 0);
    // Row 0 holds the header, so documents start at row 1.
    book.SpreadsheetRow = 1;
    core::PumpEventsFor(100);

    // Every page worker has finished, so the list no longer changes while it is read.
    const std::vector<core::STRDatosURL>& results = core::CrawlJob.Results;
    const std::string total = std::to_string(results.size());
    for (std::size_t i = 0; i < results.size(); ++i) {
        // The count is 1-based: with 40 results the first step shows "1/40".
        ShowStatus(statusGadget, "Writing Excel: File: " + std::to_string(i + 1) + "/" + total);
        WriteDocumentRow(book, results[i], siteDir);
        core::PumpEventsFor(10);
    }

    if (!SaveAndReleaseWorkbook(book)) {
        // What a failed write left is no workbook; it goes rather than being taken for one.
        platform::DeleteFile(book.SpreadsheetFile);
        return "[ERROR] EXCEL FILE COULD NOT BE SAVED: " + fileName;
    }
    // Either separator is accepted; with neither, the whole path is taken as the name.
    const std::size_t slash = book.SpreadsheetFile.find_last_of("/\\");
    return "[EXCEL SAVED OK] " + book.SpreadsheetFile.substr(slash == std::string::npos ? 0 : slash + 1);
}

} // namespace spreadsheet
