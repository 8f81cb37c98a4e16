/*
 * Runs read_workbook.py on a workbook and parses its tab-separated output lines, each tagged
 * error, sheet, width, height or cell, into a WorkbookView; the accessors then query the view's
 * sorted cell map.
 */
#include "tests/support/workbook_reader.h"

#include "platform/process.h"
#include "tests/support/test_paths.h"

#include <sstream>

namespace testsupport {

namespace {

std::string Unescape(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // After a backslash, n, r and t become LF, CR and tab, and any other character stands for
        // itself, so two backslashes give one; a backslash at the very end is kept.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next;
    }
    return out;
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    // Splits on every tab and keeps empty fields, so "a", tab, tab, "b" gives a, empty, b; there
    // is always at least one field, so f[0] can be read.
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

} // namespace

int WorkbookView::RowCount() const
{
    // The map sorts by (row, column), so the last key holds the largest row: cells at (0,0) and
    // (4,2) give 5.
    return cells.empty() ? 0 : cells.rbegin()->first.first + 1;
}

std::string WorkbookView::Text(int row, int column) const
{
    const auto cell = cells.find({row, column});
    return cell == cells.end() ? std::string() : cell->second.value;
}

std::vector<std::string> WorkbookView::Row(int row, int columns) const
{
    std::vector<std::string> texts;
    for (int column = 0; column < columns; ++column)
        texts.push_back(Text(row, column));
    return texts;
}

WorkbookView ReadWorkbook(const std::string& path)
{
    WorkbookView view;
    platform::ChildProcess reader;
    if (!reader.Start({.argv = {"/usr/bin/python3", SourceDir() + "/tests/support/read_workbook.py", path}})) {
        view.error = "the reader could not be started";
        return view;
    }
    std::string output;
    // Reads until ReadBlocking returns nothing, then Wait gives the exit code.
    for (std::string part; !(part = reader.ReadBlocking(1 << 16)).empty();)
        output += part;
    const int code = reader.Wait();
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const std::vector<std::string> f = Fields(line);
        // Unknown tags and lines with the wrong field count are skipped; a cell line holds row,
        // column, type, a wrap flag that counts only as "1", and the escaped value.
        if (f[0] == "error" && f.size() == 2)
            view.error = Unescape(f[1]);
        else if (f[0] == "sheet" && f.size() == 2)
            view.sheets.push_back(Unescape(f[1]));
        else if (f[0] == "width" && f.size() == 3)
            view.widths[std::stoi(f[1])] = std::stod(f[2]);
        else if (f[0] == "height" && f.size() == 3)
            view.heights[std::stoi(f[1])] = std::stod(f[2]);
        else if (f[0] == "cell" && f.size() == 6)
            view.cells[{std::stoi(f[1]), std::stoi(f[2])}] = {Unescape(f[5]), f[3], f[4] == "1"};
    }
    // An error line from the script is kept even when the script exits with 0.
    view.read = code == 0;
    if (!view.read && view.error.empty())
        view.error = "the reader ended with " + std::to_string(code);
    return view;
}

} // namespace testsupport
