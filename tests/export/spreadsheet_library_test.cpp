// Loading the spreadsheet module, calling it by name, and what a missing module or function
// does to the program and to the export.
#include "export_fixture.h"

#include "core/program_state.h"
#include "platform/process.h"
#include "tests/support/file_bytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace {

using export_test::ExportTest;
namespace fs = std::filesystem;

// The box goes to standard error, where the death test can see it.
int PrintBox(const std::string& title, const std::string& text, unsigned flags)
{
    // The fields are separated by "|", which the expected pattern escapes.
    std::fprintf(stderr, "box<%s|%s|%u>\n", title.c_str(), text.c_str(), flags);
    return platform::MessageResultOk;
}

class MissingModuleTest : public testsupport::ProgramDirTest {
protected:
    void SetUp() override
    {
        testsupport::ProgramDirTest::SetUp();
        // The "threadsafe" style runs each death test in a freshly started copy of the test
        // program instead of a plain fork.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

TEST_F(MissingModuleTest, TheProgramEndsAfterItsBox)
{
    // The pipes are escaped because "|" would otherwise mean an alternative in the expected
    // pattern.
    const std::string box = "box<Open DLL error\\|File 'libxl.so' not found or not valid\\|16>";
    const struct {
        const char* name;
        void (*make)(const fs::path& file);
    } cases[] = {
        {"no file", [](const fs::path&) {}},
        {"not a library", [](const fs::path& file) { testsupport::WriteWholeFile(file.string(), "MZ not a library"); }},
        {"an empty file", [](const fs::path& file) { testsupport::WriteWholeFile(file.string(), ""); }},
        {"a folder", [](const fs::path& file) { fs::create_directory(file); }},
        {"a FIFO",
         [](const fs::path& file) {
             platform::ChildProcess mkfifo;
             // The FIFO is made by the mkfifo program, which must exit with 0.
             ASSERT_TRUE(mkfifo.Start({.argv = {"/usr/bin/mkfifo", file.string()}}));
             ASSERT_EQ(mkfifo.Wait(), 0);
         }},
        {"a link to nothing",
         [](const fs::path& file) { fs::create_symlink(file.parent_path() / "nowhere.so", file); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This clears whatever the previous case left at this path, whether a file, a folder, a
        // FIFO or a link.
        fs::remove_all(dir_ / "libxl.so");
        c.make(dir_ / "libxl.so");
        // The child shows its box and then must exit with code 0 from inside the load. If the load
        // returned instead, "returned" would be printed and the death test would fail because the
        // child did not die.
        EXPECT_EXIT(
            {
                platform::SetMessageBoxAutoAnswer(PrintBox);
                spreadsheet::LoadSpreadsheetLibrary();
                std::fprintf(stderr, "returned\n");
            },
            testing::ExitedWithCode(0), box);
    }
}

TEST_F(MissingModuleTest, TheBuiltModuleLoadsAndUnloads)
{
    // From a program folder whose name holds an apostrophe and other scripts.
    MakeFolder("It's Ünïcödé");
    // The program folder is switched to one whose name has an apostrophe and non-ASCII letters,
    // and the built module is copied into it.
    core::ProgramDir = PathOf("It's Ünïcödé") + "/";
    fs::copy_file(fs::path(testsupport::ProgramDir()) / "libxl.so", core::ProgramDir + "libxl.so");
    EXPECT_TRUE(spreadsheet::LoadSpreadsheetLibrary().IsOpen());
    BookHandle book = spreadsheet::xlCreateXMLBookCW();
    EXPECT_NE(book, nullptr);
    spreadsheet::xlBookReleaseW(book);
    spreadsheet::UnloadSpreadsheetLibrary();
    EXPECT_FALSE(spreadsheet::SpreadsheetLib.IsOpen());
    // Once the module is unloaded, the binding gives null again.
    EXPECT_EQ(spreadsheet::xlCreateXMLBookCW(), nullptr);
}

TEST(SpreadsheetBindings, YieldZeroWithoutTheModule)
{
    // With no module loaded, each binding gives null or 0; the release is called with null to
    // check that it runs anyway.
    spreadsheet::UnloadSpreadsheetLibrary();
    EXPECT_EQ(spreadsheet::xlCreateXMLBookCW(), nullptr);
    EXPECT_EQ(spreadsheet::xlBookAddSheetW(nullptr, "sheet1", nullptr), nullptr);
    EXPECT_EQ(spreadsheet::xlBookAddFormatW(nullptr, nullptr), nullptr);
    EXPECT_EQ(spreadsheet::xlFormatSetWrapW(nullptr, 1), 0);
    EXPECT_EQ(spreadsheet::xlSheetWriteStrW(nullptr, 0, 0, "x", nullptr), 0);
    EXPECT_EQ(spreadsheet::xlSheetSetColW(nullptr, 0, 0, 60, nullptr, 0), 0);
    EXPECT_EQ(spreadsheet::xlSheetSetRowW(nullptr, 0, 100, nullptr, 0), 0);
    EXPECT_EQ(spreadsheet::xlBookSaveW(nullptr, "x.xlsx"), 0);
    spreadsheet::xlBookReleaseW(nullptr);
}

// A second book provides a format that belongs to another book, so the test can offer it where it
// does not belong.
TEST_F(ExportTest, TheModuleRefusesWhatAWorkbookCannotHold)
{
    using namespace spreadsheet;
    ExportBook first;
    first.Workbook = xlCreateXMLBookCW();
    ASSERT_NE(first.Workbook, nullptr);
    ExportBook second;
    second.Workbook = xlCreateXMLBookCW();
    ASSERT_NE(second.Workbook, nullptr);

    SheetHandle sheet = xlBookAddSheetW(first.Workbook, "sheet1", nullptr);
    ASSERT_NE(sheet, nullptr);
    FormatHandle format = xlBookAddFormatW(first.Workbook, nullptr);
    ASSERT_NE(format, nullptr);
    FormatHandle foreign = xlBookAddFormatW(second.Workbook, nullptr);

    // The sheet names refused are an empty name, "SHEET1" beside the existing "sheet1", names with
    // "/", "[]" or "?", and a 34-character name.
    for (const char* name : {"", "SHEET1", "a/b", "a[1]", "what?", "0123456789012345678901234567890123"})
        EXPECT_EQ(xlBookAddSheetW(first.Workbook, name, nullptr), nullptr) << name;
    EXPECT_EQ(xlBookAddSheetW(first.Workbook, nullptr, nullptr), nullptr);
    EXPECT_EQ(xlBookAddSheetW(first.Workbook, "copy", sheet), nullptr); // copies are not made
    EXPECT_EQ(xlBookAddFormatW(first.Workbook, format), nullptr);

    // Rows from 0 to 1048575 and columns from 0 to 16383 are accepted; anything just outside these
    // is refused.
    EXPECT_EQ(xlSheetWriteStrW(sheet, -1, 0, "x", nullptr), 0);
    EXPECT_EQ(xlSheetWriteStrW(sheet, 1048576, 0, "x", nullptr), 0);
    EXPECT_EQ(xlSheetWriteStrW(sheet, 1048575, 16383, "last cell", format), 1);
    EXPECT_EQ(xlSheetWriteStrW(sheet, 0, 16384, "x", nullptr), 0);
    EXPECT_EQ(xlSheetWriteStrW(sheet, 0, 0, nullptr, nullptr), 0);
    EXPECT_EQ(xlSheetWriteStrW(sheet, 0, 0, "x", foreign), 0);
    // The refused column calls are a first column after the last, a width of 256, NaN and a
    // negative width. The refused row calls are a height of 410 and a format from the other book.
    EXPECT_EQ(xlSheetSetColW(sheet, 2, 1, 10, nullptr, 0), 0);
    EXPECT_EQ(xlSheetSetColW(sheet, 0, 0, 256, nullptr, 0), 0);
    EXPECT_EQ(xlSheetSetColW(sheet, 0, 0, std::nan(""), nullptr, 0), 0);
    EXPECT_EQ(xlSheetSetColW(sheet, 0, 0, -1, nullptr, 0), 0);
    EXPECT_EQ(xlSheetSetRowW(sheet, 0, 410, nullptr, 0), 0);
    EXPECT_EQ(xlSheetSetRowW(sheet, 0, 100, foreign, 0), 0);
    EXPECT_EQ(xlBookSaveW(first.Workbook, ""), 0);
    EXPECT_EQ(xlBookSaveW(first.Workbook, nullptr), 0);

    // What was refused left nothing behind: the book saves with its one cell.
    const std::string file = siteDir_ + "refused.xlsx";
    ASSERT_EQ(xlBookSaveW(first.Workbook, file.c_str()), 1);
    const testsupport::WorkbookView book = testsupport::ReadWorkbook(file);
    ASSERT_TRUE(book.read) << book.error;
    EXPECT_EQ(book.sheets, std::vector<std::string>{"sheet1"});
    ASSERT_EQ(book.cells.size(), 1u);
    EXPECT_EQ(book.Text(1048575, 16383), "last cell");
    EXPECT_TRUE(book.widths.empty());
    EXPECT_TRUE(book.heights.empty());
}

// ExportTest has already loaded the full module; these tests swap in a build that lacks one
// function.
class ModuleWithoutAFunctionTest : public ExportTest {
protected:
    // Replaces the loaded module by the build that lacks `function`.
    void UseModuleWithout(const std::string& function)
    {
        spreadsheet::UnloadSpreadsheetLibrary();
        fs::remove(dir_ / "libxl.so");
        // The build missing `function` is copied over the one just removed, then loaded.
        fs::copy_file(fs::path(testsupport::SpreadsheetModuleWithoutDir(function)) / "libxl.so", dir_ / "libxl.so");
        ASSERT_TRUE(spreadsheet::LoadSpreadsheetLibrary().IsOpen());
    }
};

TEST_F(ModuleWithoutAFunctionTest, TheExportSaysWhatWasNotWritten)
{
    const struct {
        const char* missing;
        const char* line;
    } cases[] = {
        {"xlCreateXMLBookCW", ""},
        {"xlBookAddSheetW", "[ERROR] Excel Object could not be created"},
        {"xlBookSaveW", "[ERROR] EXCEL FILE COULD NOT BE SAVED: MyBlog.xlsx"},
    };
    AddDocument("a.html", "<h1>A</h1>\na", "http://MyBlog/a/");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        UseModuleWithout(c.missing);
        EXPECT_EQ(spreadsheet::SpreadsheetLib.Symbol(c.missing), nullptr);
        // The old workbook is written again for each case so each one can show it was deleted.
        testsupport::WriteWholeFile(siteDir_ + "MyBlog.xlsx", "the workbook of the last crawl");
        EXPECT_EQ(Export(), c.line);
        EXPECT_FALSE(fs::exists(siteDir_ + "MyBlog.xlsx")); // the old one was deleted before
    }
}

} // namespace
