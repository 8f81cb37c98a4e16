#pragma once
/*
 * The spreadsheet module, libxl.so in the program folder. The program loads it at run time
 * and looks each function up by name when it calls it.
 *
 * A book is built in memory (sheets, cells, formats, column widths, row heights) and written
 * as one xlsx file by xlBookSaveW. Texts cross this boundary as UTF-8 `const char*` (the
 * convention on Linux); the module keeps its own copies. Handles are opaque pointers; 0 stands
 * for none. A sheet or format handle belongs to its book and lives as long as it.
 *
 * Every function that yields int gives 1 when it did what was asked and 0 when not; given a 0
 * handle (or a bad argument) it does nothing and yields 0.
 */

#include "xlmodule/xl_handles.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A new, empty book for the xlsx format; 0 when there is no memory for it. */
BookHandle xlCreateXMLBookCW(void);

/* Appends a sheet named `name` (1 to 31 characters, none of []:*?/\, not used yet in the
 * book). `initSheet` names a sheet to copy: only 0 (no copy) is supported. */
SheetHandle xlBookAddSheetW(BookHandle book, const char* name, SheetHandle initSheet);

/* A new cell format with the default settings. `initFormat`: only 0 (no copy) is supported. */
FormatHandle xlBookAddFormatW(BookHandle book, FormatHandle initFormat);

/* Text wrapping on (non-zero) or off (0) for the format's cells. */
int xlFormatSetWrapW(FormatHandle format, int wrap);

/* A text cell at row and column, both counted from 0, in `format` (0: the default format). A
 * text longer than the 32,767 characters a cell can hold is cut to that many, counted in UTF-16
 * units as the format counts them, and never inside a character. */
int xlSheetWriteStrW(SheetHandle sheet, int row, int col, const char* value, FormatHandle format);

/* Width (in characters of the default font, 0 to 255), format and hidden flag of the columns
 * colFirst to colLast. */
int xlSheetSetColW(SheetHandle sheet, int colFirst, int colLast, double width, FormatHandle format, int hidden);

/* Height (in points, 0 to 409), format and hidden flag of one row. */
int xlSheetSetRowW(SheetHandle sheet, int row, double height, FormatHandle format, int hidden);

/* Writes the book to the file, replacing it; 0 when the file could not be written whole. */
int xlBookSaveW(BookHandle book, const char* filename);

/* Frees the book with its sheets and formats. */
void xlBookReleaseW(BookHandle book);

#ifdef __cplusplus
}
#endif
