// The workbook of a crawl, read back by a real spreadsheet reader (openpyxl).
#include "export_fixture.h"

#include "platform/gui.h"
#include "platform/utf8.h"
#include "tests/support/file_bytes.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using export_test::ExportTest;
using export_test::HeaderRow;
using Row = std::vector<std::string>;

// Sorting makes the list independent of the directory's order. Plain string order puts capitals
// first, so "MyBlog.xlsx" comes before "home.html".
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(ExportTest, TwoDocumentsOfMyBlog)
{
    // The first line of each file becomes TITLE and the rest becomes CONTENT. WORDS is counted
    // from the article ("Hello brave new world." gives 4), not taken from the element's count of
    // 0.
    AddDocument("home.html", "<h1>Home</h1>\n<p>Hello brave new world.</p>\n", "http://MyBlog/");
    AddDocument("its-here.html", "<h1>It's here</h1>\n<p>It's a <b>short</b> one.</p>\n", "http://MyBlog/its-here/");

    EXPECT_EQ(Export("http://MyBlog/"), "[EXCEL SAVED OK] MyBlog.xlsx");
    // The host keeps its letter case in the name.
    EXPECT_EQ(FilesIn(siteDir_), (std::vector<std::string>{"MyBlog.xlsx", "home.html", "its-here.html"}));
    const testsupport::WorkbookView book = Workbook();
    ASSERT_TRUE(book.read) << book.error;
    EXPECT_EQ(book.sheets, std::vector<std::string>{"sheet1"});
    // One header row and one row for each document, in the order they were added.
    ASSERT_EQ(book.RowCount(), 3);
    EXPECT_EQ(book.Row(0), HeaderRow);
    // The article keeps its line feed at the end: only spaces are trimmed there.
    EXPECT_EQ(book.Row(1), (Row{"<h1>Home</h1>", "<p>Hello brave new world.</p>\n", "4", "", "http://MyBlog/"}));
    // Apostrophes are written as "$0027" in both the title and the article.
    EXPECT_EQ(book.Row(2), (Row{"<h1>It$0027s here</h1>", "<p>It$0027s a <b>short</b> one.</p>\n", "4", "",
                                "http://MyBlog/its-here/"}));
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(ExportTest, LayoutOfTheSheet)
{
    core::CrawlJob.MinWords = 300; // the workers' own counts are shown
    // After the title line, the article "\n  <p>Body's text</p>  \n  " loses its trailing spaces,
    // then its leading line feed, then its leading spaces, which leaves "<p>Body's text</p>  \n".
    // The image list loses its trailing empty lines.
    AddDocument("a.html", "<h1>A'1</h1>\n\n  <p>Body's text</p>  \n  ", "http://MyBlog/a'1/",
                "./imagenes/x.jpg\n./imagenes/it's.png\n\n", 321);
    // "[NOIMAGENES]" is written as given, and a count of 0 is written as "0".
    AddDocument("b.html", "<h1>B</h1>\n<p>b</p>", "http://MyBlog/b/", "[NOIMAGENES]", 0);
    ASSERT_EQ(Export(), "[EXCEL SAVED OK] MyBlog.xlsx");

    const testsupport::WorkbookView book = Workbook();
    ASSERT_TRUE(book.read) << book.error;
    ASSERT_EQ(book.RowCount(), 3);
    EXPECT_EQ(book.Row(0), HeaderRow);
    // The article: spaces trimmed, line feeds at its start dropped, spaces trimmed again (a line
    // feed at its end stays); apostrophes are "$0027" in every column.
    EXPECT_EQ(book.Row(1), (Row{"<h1>A$00271</h1>", "<p>Body$0027s text</p>  \n", "321",
                                "./imagenes/x.jpg\n./imagenes/it$0027s.png", "http://MyBlog/a$00271/"}));
    EXPECT_EQ(book.Row(2), (Row{"<h1>B</h1>", "<p>b</p>", "0", "[NOIMAGENES]", "http://MyBlog/b/"}));

    const double widths[] = {60, 110, 10, 70, 70};
    ASSERT_EQ(book.widths.size(), 5u);
    for (int column = 0; column < 5; ++column)
        EXPECT_NEAR(book.widths.at(column), widths[column], 1.0) << column;   // the reader adds its padding
    // Only the two data rows get a height of 100.
    EXPECT_EQ(book.heights, (std::map<int, double>{{1, 100.0}, {2, 100.0}})); // the header row keeps its own
    for (const auto& [at, cell] : book.cells) {
        EXPECT_EQ(cell.type, "s") << at.first << "," << at.second; // WORDS too is text
        // Only CONTENT (column 1) and IMAGES (column 3) wrap, and only in data rows; header cells
        // never wrap.
        const bool wrapped = at.first > 0 && (at.second == 1 || at.second == 3);
        EXPECT_EQ(cell.wrap, wrapped) << at.first << "," << at.second;
    }
}

TEST_F(ExportTest, WordsAreCountedInTheCleanedArticleWithoutAMinimum)
{
    // Tags, images and links do not count; words are what the page workers count.
    AddDocument("w.html",
                "<h1>Many words in the title</h1>\n<p>One <a href=\"https://x/\">two</a> three</p>\n"
                "<p><img src=\"./imagenes/i.jpg\"> four five</p>\n<ul>\n<li>six</li>\n</ul>\n",
                "http://MyBlog/w/", "", 999);
    ASSERT_EQ(Export(), "[EXCEL SAVED OK] MyBlog.xlsx");
    // The article has "One two three", "four five" and "six", which makes 6 words. The title's
    // words and the worker's 999 do not count.
    EXPECT_EQ(Workbook().Text(1, 2), "6");
}

TEST_F(ExportTest, AnEmptyResultsListGivesTheHeaderRowOnly)
{
    // With no results, only the header row is written.
    EXPECT_EQ(Export(), "[EXCEL SAVED OK] MyBlog.xlsx");
    const testsupport::WorkbookView book = Workbook();
    ASSERT_TRUE(book.read) << book.error;
    EXPECT_EQ(book.RowCount(), 1);
    EXPECT_EQ(book.Row(0), HeaderRow);
    // Column widths are set even when there are no data rows to give heights.
    EXPECT_TRUE(book.heights.empty());
    EXPECT_EQ(book.widths.size(), 5u);
}

TEST_F(ExportTest, DocumentsThatCannotBeOpenedGetNoRowAndLaterRowsMoveUp)
{
    AddDocument("z.html", "<h1>Z</h1>\nz", "http://MyBlog/z/");
    // An empty text makes AddDocument write no file, so gone.html does not exist; folder.html is a
    // folder. Neither can be read.
    AddDocument("gone.html", "", "http://MyBlog/gone/");
    MakeFolder("Sites/MyBlog/folder.html");
    AddDocument("folder.html", "", "http://MyBlog/folder/");
    AddDocument("a.html", "<h1>A</h1>\na", "http://MyBlog/a/");
    ASSERT_EQ(Export(), "[EXCEL SAVED OK] MyBlog.xlsx");

    const testsupport::WorkbookView book = Workbook();
    ASSERT_EQ(book.RowCount(), 3);
    // The list's order, not the names' order.
    EXPECT_EQ(book.Text(1, 4), "http://MyBlog/z/");
    EXPECT_EQ(book.Text(2, 4), "http://MyBlog/a/");
    // Heights are set only for rows that were written.
    EXPECT_EQ(book.heights.size(), 2u);
}

TEST_F(ExportTest, ArticlesAboveTheCellLimitAreCutAtACharacter)
{
    // The format counts a cell's characters in UTF-16 units: one above U+FFFF counts two.
    const std::string emoji = "\xF0\x9F\x98\x80"; // U+1F600
    // The cell limit is 32767 UTF-16 units. Twenty "é" after 32760 a's make 32780 characters, and
    // each "é" is one unit, so 32767 characters stay. With 32766 a's, the emoji would need units
    // 32767 and 32768, so it is dropped and 32766 characters stay. With 32765 a's, it fits
    // exactly, so 32766 characters (32767 units) stay.
    const struct {
        const char* name;
        std::string article;
        std::size_t kept; // characters of the article that stay
    } cases[] = {
        {"exactly the limit", std::string(32767, 'a'), 32767},
        {"one above", std::string(32768, 'a'), 32767},
        {"far above", std::string(40000, 'a'), 32767},
        {"two-byte characters",
         std::string(32760, 'a') +
             [] {
                 std::string s;
                 for (int i = 0; i < 20; ++i)
                     s += "\xC3\xA9";
                 return s;
             }(),
         32767},
        {"a wide character across the limit", std::string(32766, 'a') + emoji + "bbb", 32766},
        {"a wide character at the limit", std::string(32765, 'a') + emoji + "bbb", 32766},
        {"apostrophes count as written", std::string(32760, 'a') + "'''", 32767},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a single result, and long.html is overwritten.
        core::CrawlJob.Results.clear();
        AddDocument("long.html", "<h1>Long</h1>\n" + c.article, "http://MyBlog/long/");
        ASSERT_EQ(Export(), "[EXCEL SAVED OK] MyBlog.xlsx");
        const testsupport::WorkbookView book = Workbook();
        ASSERT_TRUE(book.read) << book.error;
        const std::string content = book.Text(1, 1);
        // The cell must be a leading part of the article as written, with apostrophes already
        // replaced.
        const std::string written = platform::ReplaceAllExact(c.article, "'", "$0027");
        ASSERT_TRUE(written.starts_with(content));
        EXPECT_EQ(platform::CharCount(content), c.kept);
        EXPECT_EQ(book.Text(1, 0), "<h1>Long</h1>"); // the other cells of the row are all there
        EXPECT_EQ(book.Text(1, 4), "http://MyBlog/long/");
    }
}

TEST_F(ExportTest, AnExistingWorkbookIsReplaced)
{
    // A file that is not a workbook sits where the new one goes.
    testsupport::WriteWholeFile(siteDir_ + "MyBlog.xlsx", "not a workbook");
    AddDocument("a.html", "<h1>A</h1>\na", "http://MyBlog/a/");
    ASSERT_EQ(Export(), "[EXCEL SAVED OK] MyBlog.xlsx");
    const testsupport::WorkbookView book = Workbook();
    ASSERT_TRUE(book.read) << book.error;
    EXPECT_EQ(book.RowCount(), 2);
}

TEST_F(ExportTest, OddFolderAndHostNames)
{
    // The program folder's own name and the host may hold apostrophes and other scripts.
    const std::string site = core::ProgramDir + "Sites/It's Ünïcödé/";
    MakeFolder("Sites/It's Ünïcödé");
    testsupport::WriteWholeFile(site + "d.html", "<h1>Ü</h1>\n<p>ÄÖ ü</p>\n");
    core::STRDatosURL element;
    element.Url = "http://blög.example/d/";
    element.ArchivoHTML = "d.html";
    core::CrawlJob.Results.push_back(element);
    // The file name is the host alone, with its letter case and non-ASCII letters kept: the user,
    // password, port, path and query are dropped. "ÄÖ ü" counts as 2 words.
    EXPECT_EQ(spreadsheet::ExportToSpreadsheet(site, "https://user:pw@Blög.example:8080/x?q=1", 22),
              "[EXCEL SAVED OK] Blög.example.xlsx");
    const testsupport::WorkbookView book = testsupport::ReadWorkbook(site + "Blög.example.xlsx");
    ASSERT_TRUE(book.read) << book.error;
    EXPECT_EQ(book.Row(1), (Row{"<h1>Ü</h1>", "<p>ÄÖ ü</p>\n", "2", "", "http://blög.example/d/"}));
}

TEST_F(ExportTest, ControlCharactersOfAPageKeepTheWorkbookReadable)
{
    // The literal is split after each hex escape so the letters that follow ("feed", "escape") are
    // not read as further hex digits.
    AddDocument("c.html",
                "<h1>C\x01</h1>\n<p>form\x0C"
                "feed \x1B"
                "escape</p>\n",
                "http://MyBlog/c/");
    ASSERT_EQ(Export(), "[EXCEL SAVED OK] MyBlog.xlsx");
    const testsupport::WorkbookView book = Workbook();
    ASSERT_TRUE(book.read) << book.error;
    EXPECT_EQ(book.RowCount(), 2);
}

TEST_F(ExportTest, AWorkbookThatCannotBeWrittenIsReportedAndNotLeftBehind)
{
    AddDocument("a.html", "<h1>A</h1>\na", "http://MyBlog/a/");
    // A folder where the workbook belongs, then a site folder that is not there.
    MakeFolder("Sites/MyBlog/MyBlog.xlsx");
    EXPECT_EQ(Export(), "[ERROR] EXCEL FILE COULD NOT BE SAVED: MyBlog.xlsx");
    // The failed save leaves the folder in place.
    EXPECT_TRUE(std::filesystem::is_directory(siteDir_ + "MyBlog.xlsx"));

    siteDir_ = core::ProgramDir + "Sites/Missing/";
    // The export does not create a site folder that is missing.
    EXPECT_EQ(Export(), "[ERROR] EXCEL FILE COULD NOT BE SAVED: MyBlog.xlsx");
    EXPECT_FALSE(std::filesystem::exists(siteDir_));
}

TEST_F(ExportTest, TheStatusLineShowsTheProgress)
{
    // The export is given gadget 22 as its status line, so the window must exist and hold that
    // gadget.
    ASSERT_NE(platform::OpenWindow(1, 0, 0, 400, 100, "status", platform::WindowNormal | platform::WindowInvisible),
              0u);
    platform::TextGadget(22, 5, 5, 390, 20, "Waiting", platform::TextLeft);
    EXPECT_EQ(Export(), "[EXCEL SAVED OK] MyBlog.xlsx");
    // With no results, the last status written is the header step.
    EXPECT_EQ(platform::GetGadgetText(22), "Creating Excel: Generating Header");
    AddDocument("a.html", "<h1>A</h1>\na", "http://MyBlog/a/");
    AddDocument("gone.html", "", "http://MyBlog/gone/");
    EXPECT_EQ(Export(), "[EXCEL SAVED OK] MyBlog.xlsx");
    EXPECT_EQ(platform::GetGadgetText(22), "Writing Excel: File: 2/2"); // a document without a row counts
    platform::CloseWindow(1);
}

} // namespace
