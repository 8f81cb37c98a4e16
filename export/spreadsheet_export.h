#pragma once
// The workbook written at the end of a crawl: a header row and one row per document the crawl
// wrote, each row read back from the document file, in the order of the crawl's results list.
#include "xlmodule/xl_handles.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace spreadsheet {

// The workbook's file extension.
extern std::string SpreadsheetExt;

// What one export works on; the book is released when the record goes, if not before.
struct ExportBook {
    std::string SpreadsheetFile; // site folder + host + "." + SpreadsheetExt
    BookHandle Workbook = nullptr;
    SheetHandle Worksheet = nullptr;   // "sheet1"
    FormatHandle WrapFormat = nullptr; // text wrapping, for the CONTENT and IMAGES cells
    std::int32_t SpreadsheetRow = 0;   // next document row; row 0 holds the header

    ExportBook() = default;
    ~ExportBook();
    ExportBook(const ExportBook&) = delete;
    ExportBook& operator=(const ExportBook&) = delete;
};

// Writes siteDir + host + ".xlsx" (host of the start URL as typed, letter case kept) on the
// GUI thread, with its progress in the status control when that exists, after asking while a
// window shows the file as open. Returns the log line: "[EXCEL SAVED OK] " and the file name,
// or an "[ERROR] " line, or "" when the book could not be created.
std::string ExportToSpreadsheet(const std::string& siteDir, const std::string& startUrl, int statusGadget);

// One text cell in row and column of the book's sheet, every apostrophe written as "$0027";
// nothing when there is no sheet.
void WriteCell(const ExportBook& book, std::int32_t row, int column, std::string_view text, FormatHandle format);

// Saves the book to its file and releases it; false when the file could not be written.
bool SaveAndReleaseWorkbook(ExportBook& book);

} // namespace spreadsheet
