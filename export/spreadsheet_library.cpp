/*
 * Loads the spreadsheet module from the program folder into one shared DynamicLibrary and forwards
 * each binding to the module function of the same name through CallByName. The symbol is looked up
 * again on every call, so a binding used before loading or after unloading returns a zero value
 * instead of calling through. The declarations in xl_api.h fix the type of each binding.
 */
#include "export/spreadsheet_library.h"

#include "core/program_exit.h"
#include "core/program_state.h"
#include "platform/gui.h"
#include "xlmodule/xl_api.h"

#include <string>
#include <type_traits>

namespace spreadsheet {

platform::DynamicLibrary SpreadsheetLib;

namespace {

// Calls the module's function `name`, whose type is Fn; 0 (or nothing) when it is not there.
template <typename Fn, typename... Args>
auto CallByName(const char* name, Args... args)
{
    using Result = std::invoke_result_t<Fn*, Args...>;
    // The symbol is cast to the type declared for the function of the same name, so its arguments
    // must match that declaration exactly.
    auto* function = reinterpret_cast<Fn*>(SpreadsheetLib.Symbol(name));
    if (function == nullptr) {
        // if constexpr lets void functions such as xlBookReleaseW share this template; for the
        // others Result{} is 0 or a null handle.
        if constexpr (std::is_void_v<Result>)
            return;
        else
            return Result{};
    }
    return function(args...);
}

} // namespace

const platform::DynamicLibrary& LoadSpreadsheetLibrary()
{
    // On failure the box is shown and the program ends, so no caller ever gets back a module that
    // is not open.
    if (!SpreadsheetLib.Open(core::ProgramDir + SpreadsheetLibraryFile)) {
        platform::MessageRequester("Open DLL error",
                                   "File '" + std::string(SpreadsheetLibraryFile) + "' not found or not valid",
                                   platform::MessageOk | platform::MessageIconError);
        core::EndProgram();
    }
    return SpreadsheetLib;
}

void UnloadSpreadsheetLibrary()
{
    SpreadsheetLib.Close();
}

BookHandle xlCreateXMLBookCW()
{
    // Each binding repeats this pattern: the name string must equal the name of the declared
    // function, or the lookup finds nothing and the binding returns 0.
    return CallByName<decltype(::xlCreateXMLBookCW)>("xlCreateXMLBookCW");
}

SheetHandle xlBookAddSheetW(BookHandle book, const char* name, SheetHandle initSheet)
{
    return CallByName<decltype(::xlBookAddSheetW)>("xlBookAddSheetW", book, name, initSheet);
}

FormatHandle xlBookAddFormatW(BookHandle book, FormatHandle initFormat)
{
    return CallByName<decltype(::xlBookAddFormatW)>("xlBookAddFormatW", book, initFormat);
}

int xlFormatSetWrapW(FormatHandle format, int wrap)
{
    return CallByName<decltype(::xlFormatSetWrapW)>("xlFormatSetWrapW", format, wrap);
}

int xlSheetWriteStrW(SheetHandle sheet, int row, int col, const char* value, FormatHandle format)
{
    return CallByName<decltype(::xlSheetWriteStrW)>("xlSheetWriteStrW", sheet, row, col, value, format);
}

int xlSheetSetColW(SheetHandle sheet, int colFirst, int colLast, double width, FormatHandle format, int hidden)
{
    return CallByName<decltype(::xlSheetSetColW)>("xlSheetSetColW", sheet, colFirst, colLast, width, format, hidden);
}

int xlSheetSetRowW(SheetHandle sheet, int row, double height, FormatHandle format, int hidden)
{
    return CallByName<decltype(::xlSheetSetRowW)>("xlSheetSetRowW", sheet, row, height, format, hidden);
}

int xlBookSaveW(BookHandle book, const char* filename)
{
    return CallByName<decltype(::xlBookSaveW)>("xlBookSaveW", book, filename);
}

void xlBookReleaseW(BookHandle book)
{
    CallByName<decltype(::xlBookReleaseW)>("xlBookReleaseW", book);
}

} // namespace spreadsheet
