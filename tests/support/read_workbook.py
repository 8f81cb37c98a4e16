#!/usr/bin/python3
"""Prints what a spreadsheet reader sees in an xlsx workbook, one fact per line, for the tests.

    read_workbook.py FILE

  sheet <TAB> title                           every sheet, in order
  width <TAB> column <TAB> width              first sheet, columns counted from 0
  height <TAB> row <TAB> height               first sheet, rows counted from 0
  cell <TAB> row <TAB> column <TAB> type <TAB> wrap <TAB> value
                                              first sheet, every cell with a value;
                                              type as openpyxl gives it ("s" text,
                                              "n" number), wrap 1 or 0
Values have "\\", TAB, CR and LF written as \\\\, \\t, \\r and \\n.
Exit code 2 when the file is not a workbook openpyxl can read.
"""
import sys

import openpyxl


def escape(text):
    return (text.replace("\\", "\\\\").replace("\t", "\\t")
            .replace("\r", "\\r").replace("\n", "\\n"))


def main():
    sys.stdout.reconfigure(encoding="utf-8")
    try:
        book = openpyxl.load_workbook(sys.argv[1])
    except Exception as error:  # any reason it cannot be read
        print("error\t" + escape(str(error)))
        return 2
    out = []
    for sheet in book.worksheets:
        out.append("sheet\t" + escape(sheet.title))
    first = book.worksheets[0]
    for dimension in first.column_dimensions.values():
        if dimension.width is None or not dimension.customWidth:
            continue
        for column in range(dimension.min, dimension.max + 1):
            out.append("width\t%d\t%r" % (column - 1, dimension.width))
    for row, dimension in first.row_dimensions.items():
        if dimension.height is not None:
            out.append("height\t%d\t%r" % (row - 1, dimension.height))
    # Only the cells the file holds: walking the whole grid up to the last cell could take hours.
    for _, cell in sorted(first._cells.items()):
        if cell.value is None:
            continue
        wrap = 1 if cell.alignment is not None and cell.alignment.wrap_text else 0
        out.append("cell\t%d\t%d\t%s\t%d\t%s" % (cell.row - 1, cell.column - 1, cell.data_type, wrap,
                                               escape(str(cell.value))))
    sys.stdout.write("\n".join(out) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
