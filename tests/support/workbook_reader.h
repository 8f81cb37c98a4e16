#pragma once
// An xlsx workbook as a real spreadsheet reader sees it: tests/support/read_workbook.py, run
// by /usr/bin/python3 with openpyxl.
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct WorkbookCell {
    std::string value;
    std::string type; // "s" for text, "n" for a number
    bool wrap = false;
};

// The first sheet's contents; rows and columns counted from 0.
struct WorkbookView {
    bool read = false; // false: not a workbook the reader could open (see error)
    std::string error;
    std::vector<std::string> sheets;
    std::map<std::pair<int, int>, WorkbookCell> cells; // (row, column)
    std::map<int, double> widths;                      // columns with a width of their own
    std::map<int, double> heights;                     // rows with a height of their own

    int RowCount() const; // 1 + the last row that holds a cell; 0 without cells
    // The cell's text, "" when it has none.
    std::string Text(int row, int column) const;
    // The texts of columns 0 to columns - 1 of the row.
    std::vector<std::string> Row(int row, int columns = 5) const;
};

WorkbookView ReadWorkbook(const std::string& path);

} // namespace testsupport
