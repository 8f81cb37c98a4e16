/*
 * Writes an in-memory XlBook as one xlsx file with libxlsxwriter, and checks what the module takes
 * in: cell texts are cut to the cell limit counted in UTF-16 units, and sheet names are judged by
 * length in characters, forbidden signs and uniqueness without regard to case. SaveBook first
 * makes one writer format per book format, keyed by the book format's address. It then writes each
 * sheet's column settings, row settings and cells, and finally closes the workbook, which writes
 * the file.
 */
#include "xlmodule/xl_book.h"

#include <algorithm>
#include <utility>

#include <xlsxwriter.h>

namespace xlmodule {

namespace {

// UTF-8 continuation bytes have the form 10xxxxxx; every other byte begins a character.
bool IsContinuationByte(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Counts characters, not bytes: "é" (two bytes) counts as 1.
std::size_t CharCount(std::string_view text)
{
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return !IsContinuationByte(static_cast<unsigned char>(c)); }));
}

char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only ASCII letters fold; other bytes must match exactly.
bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

// Frees a workbook that is given up before it was closed (closing writes the file and frees it).
class WorkbookOwner {
public:
    explicit WorkbookOwner(lxw_workbook* workbook) : workbook_(workbook) {}
    ~WorkbookOwner()
    {
        if (workbook_ != nullptr)
            lxw_workbook_free(workbook_);
    }
    WorkbookOwner(const WorkbookOwner&) = delete;
    WorkbookOwner& operator=(const WorkbookOwner&) = delete;
    lxw_workbook* get() const { return workbook_; }
    // The member is nulled before closing, so the destructor never frees a workbook that
    // workbook_close has already taken, whether the close succeeded or not.
    bool Close() { return workbook_close(std::exchange(workbook_, nullptr)) == LXW_NO_ERROR; }

private:
    lxw_workbook* workbook_;
};

// Only the hidden flag is set; every other option stays zero.
lxw_row_col_options Options(const XlLineSetting& setting)
{
    lxw_row_col_options options{};
    options.hidden = setting.hidden ? 1 : 0;
    return options;
}

} // namespace

std::string_view CutToCellLimit(std::string_view text)
{
    // One or two units per lead byte. Example: with MaxCellUnits minus one units counted, a
    // following four-byte character raises the count past the limit, and the text is cut at that
    // character's lead byte, never inside it.
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (IsContinuationByte(byte))
            continue;
        units += byte >= 0xF0 ? 2 : 1; // four-byte sequences are the characters above U+FFFF
        if (units > MaxCellUnits)
            return text.substr(0, i);
    }
    return text;
}

bool IsUsableSheetName(const XlBook& book, std::string_view name)
{
    const std::size_t chars = CharCount(name);
    // The limit of 31 counts characters, so a name of 31 two-byte characters (62 bytes) is still
    // accepted.
    if (chars == 0 || chars > 31 || name.find_first_of("[]:*?/\\") != std::string_view::npos)
        return false;
    return std::none_of(book.sheets.begin(), book.sheets.end(),
                        [&](const auto& sheet) { return EqualsNoCase(sheet->name, name); });
}

bool SaveBook(const XlBook& book, const char* fileName)
{
    WorkbookOwner owner(workbook_new(fileName));
    lxw_workbook* workbook = owner.get();
    if (workbook == nullptr)
        return false;
    bool ok = true;
    // A null format (handle 0) maps to null, which the writer takes as its default format.
    std::map<const XlFormat*, lxw_format*> formats{{nullptr, nullptr}};
    for (const auto& format : book.formats) {
        lxw_format* made = workbook_add_format(workbook);
        // A format the writer could not make is still entered, as null, so its users get the
        // default format while the save reports failure.
        ok = ok && made != nullptr;
        if (made != nullptr && format->wrap)
            format_set_text_wrap(made);
        formats[format.get()] = made;
    }
    for (const auto& sheet : book.sheets) {
        lxw_worksheet* worksheet = workbook_add_worksheet(workbook, sheet->name.c_str());
        // A refused sheet is skipped; the other sheets are still written.
        if (worksheet == nullptr) {
            ok = false;
            continue;
        }
        for (const auto& [column, setting] : sheet->columns) {
            lxw_row_col_options options = Options(setting);
            const auto col = static_cast<lxw_col_t>(column);
            // ok comes after the call, so every call is made even once ok is false.
            ok = worksheet_set_column_opt(worksheet, col, col, setting.size, formats[setting.format], &options) ==
                     LXW_NO_ERROR &&
                 ok;
        }
        for (const auto& [row, setting] : sheet->rows) {
            lxw_row_col_options options = Options(setting);
            ok = worksheet_set_row_opt(worksheet, static_cast<lxw_row_t>(row), setting.size, formats[setting.format],
                                       &options) == LXW_NO_ERROR &&
                 ok;
        }
        for (const auto& [at, cell] : sheet->cells)
            ok = worksheet_write_string(worksheet, static_cast<lxw_row_t>(at.first), static_cast<lxw_col_t>(at.second),
                                        cell.text.c_str(), formats[cell.format]) == LXW_NO_ERROR &&
                 ok;
    }
    // Close is evaluated first, so the file is written even when an earlier step failed; the
    // result is then false.
    return owner.Close() && ok;
}

} // namespace xlmodule
