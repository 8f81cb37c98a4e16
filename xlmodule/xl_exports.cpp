// The module's C interface (xl_api.h). No exception leaves it: a failure yields 0.
#include "xlmodule/xl_api.h"

#include "xlmodule/xl_book.h"

#include <cmath>
#include <new>

namespace {

using namespace xlmodule;

// A format of 0 means the default format; any other format must have been made by the same book as
// the sheet.
bool OwnFormat(const XlBook* book, FormatHandle format)
{
    return format == nullptr || format->book == book;
}

// Accepts only finite sizes from 0 to the maximum, both ends included: a width of 255 passes and
// 255.5 fails.
bool IsUsableSize(double size, double maximum)
{
    return std::isfinite(size) && size >= 0 && size <= maximum;
}

} // namespace

extern "C" {

BookHandle xlCreateXMLBookCW(void)
{
    return new (std::nothrow) XlBook();
}

SheetHandle xlBookAddSheetW(BookHandle book, const char* name, SheetHandle initSheet)
{
    // Any initSheet other than 0 is refused, and so is a name that IsUsableSheetName rejects; both
    // checks run before anything is allocated.
    if (book == nullptr || name == nullptr || initSheet != nullptr || !IsUsableSheetName(*book, name))
        return nullptr;
    try {
        auto sheet = std::make_unique<XlSheet>();
        sheet->book = book;
        sheet->name = name;
        book->sheets.push_back(std::move(sheet));
        // The book owns the sheet through a unique_ptr, so the returned pointer stays valid when
        // the vector grows, until xlBookReleaseW deletes the book.
        return book->sheets.back().get();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

FormatHandle xlBookAddFormatW(BookHandle book, FormatHandle initFormat)
{
    if (book == nullptr || initFormat != nullptr)
        return nullptr;
    try {
        auto format = std::make_unique<XlFormat>();
        format->book = book;
        book->formats.push_back(std::move(format));
        return book->formats.back().get();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

int xlFormatSetWrapW(FormatHandle format, int wrap)
{
    if (format == nullptr)
        return 0;
    format->wrap = wrap != 0;
    return 1;
}

int xlSheetWriteStrW(SheetHandle sheet, int row, int col, const char* value, FormatHandle format)
{
    if (sheet == nullptr || value == nullptr || row < 0 || row >= MaxRows || col < 0 || col >= MaxColumns ||
        !OwnFormat(sheet->book, format))
        return 0;
    try {
        // A second write to the same (row, column) replaces the earlier cell. Text longer than one
        // cell can hold is cut, not refused.
        sheet->cells[{row, col}] = XlCell{std::string(CutToCellLimit(value)), format};
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int xlSheetSetColW(SheetHandle sheet, int colFirst, int colLast, double width, FormatHandle format, int hidden)
{
    if (sheet == nullptr || colFirst < 0 || colLast < colFirst || colLast >= MaxColumns ||
        !IsUsableSize(width, MaxColumnWidth) || !OwnFormat(sheet->book, format))
        return 0;
    try {
        // Each column in the range gets its own entry; 2 to 4, for example, writes three. If
        // allocation fails partway through, the columns already written keep their new settings.
        for (int col = colFirst; col <= colLast; ++col)
            sheet->columns[col] = XlLineSetting{width, format, hidden != 0};
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int xlSheetSetRowW(SheetHandle sheet, int row, double height, FormatHandle format, int hidden)
{
    if (sheet == nullptr || row < 0 || row >= MaxRows || !IsUsableSize(height, MaxRowHeight) ||
        !OwnFormat(sheet->book, format))
        return 0;
    try {
        sheet->rows[row] = XlLineSetting{height, format, hidden != 0};
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int xlBookSaveW(BookHandle book, const char* filename)
{
    if (book == nullptr || filename == nullptr || *filename == '\0')
        return 0;
    try {
        return SaveBook(*book, filename) ? 1 : 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

void xlBookReleaseW(BookHandle book)
{
    // Frees the book with every sheet and format it owns, so all handles taken from it become
    // invalid.
    delete book;
}

} // extern "C"
