#pragma once
// The program's whole contact with the spreadsheet module (libxl.so in the program folder):
// loaded once at start-up, released at exit, and one binding per module function, each named
// after it. A binding looks its function up by name at the moment of the call; when the module
// is not loaded or lacks the name, it does nothing and yields 0.
#include "platform/dynamic_library.h"
#include "xlmodule/xl_handles.h"

namespace spreadsheet {

inline constexpr const char* SpreadsheetLibraryFile = "libxl.so";

// The loaded module; not open until LoadSpreadsheetLibrary, and again after the unload.
extern platform::DynamicLibrary SpreadsheetLib;

// Loads ProgramDir + "libxl.so". When that fails: the "Open DLL error" box, then the program
// ends (it does not return).
const platform::DynamicLibrary& LoadSpreadsheetLibrary();
// Releases the module while it is loaded.
void UnloadSpreadsheetLibrary();

BookHandle xlCreateXMLBookCW();
SheetHandle xlBookAddSheetW(BookHandle book, const char* name, SheetHandle initSheet);
FormatHandle xlBookAddFormatW(BookHandle book, FormatHandle initFormat);
int xlFormatSetWrapW(FormatHandle format, int wrap);
int xlSheetWriteStrW(SheetHandle sheet, int row, int col, const char* value, FormatHandle format);
int xlSheetSetColW(SheetHandle sheet, int colFirst, int colLast, double width, FormatHandle format, int hidden);
int xlSheetSetRowW(SheetHandle sheet, int row, double height, FormatHandle format, int hidden);
int xlBookSaveW(BookHandle book, const char* filename);
void xlBookReleaseW(BookHandle book);

} // namespace spreadsheet
