#pragma once
// The book as the module holds it until it is saved. libxlsxwriter needs the file name when a
// workbook is created and writes the file only once, so everything is kept here and handed to
// it in one go by SaveBook.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct XlBook;

struct XlFormat {
    XlBook* book = nullptr;
    bool wrap = false;
};

struct XlCell {
    std::string text;
    const XlFormat* format = nullptr; // nullptr: the default format
};

struct XlLineSetting { // a column's or a row's
    double size = 0;
    const XlFormat* format = nullptr;
    bool hidden = false;
};

struct XlSheet {
    XlBook* book = nullptr;
    std::string name;
    std::map<std::pair<int, int>, XlCell> cells; // (row, column)
    std::map<int, XlLineSetting> columns;        // one entry per column, so that ranges never overlap
    std::map<int, XlLineSetting> rows;
};

struct XlBook {
    std::vector<std::unique_ptr<XlSheet>> sheets;
    std::vector<std::unique_ptr<XlFormat>> formats;
};

namespace xlmodule {

inline constexpr int MaxRows = 1048576;
inline constexpr int MaxColumns = 16384;
inline constexpr double MaxColumnWidth = 255;
inline constexpr double MaxRowHeight = 409;
inline constexpr std::size_t MaxCellUnits = 32767;

// The text cut to what one cell can hold: 32,767 UTF-16 units (a character above U+FFFF counts
// two), cut only where a character begins.
std::string_view CutToCellLimit(std::string_view text);

// Whether the name can name a new sheet of the book: 1 to 31 characters, none of []:*?/\ and
// not yet used (letters compared without regard to case, as the format does).
bool IsUsableSheetName(const XlBook& book, std::string_view name);

// Writes the whole book to the file; false when any part of it could not be written.
bool SaveBook(const XlBook& book, const char* fileName);

} // namespace xlmodule
