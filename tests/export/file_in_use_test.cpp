// The test for a workbook shown as open, and the question it leads to, on a private X server
// with another program's window.
#include "export_fixture.h"

#include "export/file_in_use.h"
#include "platform/desktop_windows.h"
#include "tests/support/file_bytes.h"
#include "tests/support/x_display.h"

#include <gtest/gtest.h>

namespace {

using export_test::ExportTest;

// Title of the other program's window in these tests; it holds the workbook name "MyBlog.xlsx"
// that the export checks for.
constexpr const char* ViewerTitle = "MyBlog.xlsx - Sheet viewer";

TEST(FileInUse, NothingIsOpenWithoutADisplay)
{
    // With no display named, no window titles can be listed, so the lookup reports the file as not
    // in use and the enumerator returns false without calling the callback even once.
    const testsupport::DisplayVariable none(std::nullopt);
    EXPECT_FALSE(spreadsheet::IsFileInUse("MyBlog.xlsx"));
    bool called = false;
    EXPECT_FALSE(platform::EnumDesktopWindowTitles([&](const std::string&) { return called = true; }));
    EXPECT_FALSE(called);
}

TEST(FileInUse, TitlesAreSearchedExactly)
{
    testsupport::XvfbDisplay x;
    // The server and the window must be up before any lookup, or a false result would prove
    // nothing about how titles are matched.
    ASSERT_TRUE(x.Running());
    const testsupport::DisplayVariable use(x.Name());
    testsupport::TitledWindow viewer(x.Name(), ViewerTitle);
    ASSERT_TRUE(viewer.Shown());
    const struct {
        const char* text;
        bool inUse;
    } cases[] = {
        {"MyBlog.xlsx", true},  {"Blog.xlsx - Sheet", true}, // anywhere in the title
        {"myblog.xlsx", false},                              // letter case counts
        {"Other.xlsx", false},  {"", false},
    };
    // The name is found anywhere in the title and letter case must match; an empty text matches
    // nothing.
    for (const auto& c : cases)
        EXPECT_EQ(spreadsheet::IsFileInUse(c.text), c.inUse) << c.text;

    // Only the first 260 characters of a title are looked at.
    const std::string longTitle = std::string(255, 'x') + "Long.xlsx";
    testsupport::TitledWindow longer(x.Name(), longTitle);
    ASSERT_TRUE(longer.Shown());
    // The title has 264 characters (255 x's and the 9 of "Long.xlsx"). 250 x's plus "Long" starts
    // at character 6 and ends at character 259, inside the first 260, so it is found. "Long.xlsx"
    // runs from character 256 to 264, past 260, so it is not.
    EXPECT_TRUE(spreadsheet::IsFileInUse(std::string(250, 'x') + "Long"));
    EXPECT_FALSE(spreadsheet::IsFileInUse("Long.xlsx"));
}

TEST(DesktopWindows, TheUtf8NameComesBeforeTheOldOne)
{
    testsupport::XvfbDisplay x;
    ASSERT_TRUE(x.Running());
    const testsupport::DisplayVariable use(x.Name());
    testsupport::TitledWindow viewer(x.Name(), "plain name");
    ASSERT_TRUE(viewer.Shown());
    // The window keeps "plain name" as its older title and gets the UTF-8 name as a second one.
    ASSERT_TRUE(testsupport::SetNetWmName(x.Name(), "plain name", "Blög's.xlsx – viewer"));
    std::vector<std::string> titles;
    // The listing is repeated, up to 100 times, until the UTF-8 title appears, because a listing
    // made before the change shows up can still report the older name.
    for (int turn = 0; turn < 100 && std::find(titles.begin(), titles.end(), "Blög's.xlsx – viewer") == titles.end();
         ++turn) {
        titles.clear();
        platform::EnumDesktopWindowTitles([&](const std::string& title) {
            titles.push_back(title);
            return true;
        });
    }
    EXPECT_NE(std::find(titles.begin(), titles.end(), "Blög's.xlsx – viewer"), titles.end());
    // Once a window has a UTF-8 name, its older name is not reported as well.
    EXPECT_EQ(std::find(titles.begin(), titles.end(), "plain name"), titles.end());
    EXPECT_TRUE(spreadsheet::IsFileInUse("Blög's.xlsx"));
}

// The export tests run against a private X server, with one document in the results and an
// existing workbook in the site folder.
class FileInUseExportTest : public ExportTest {
protected:
    void SetUp() override
    {
        ExportTest::SetUp();
        ASSERT_TRUE(x_.Running());
        // The display variable is set only after the server is known to run; keeping it optional
        // lets TearDown drop it before the base fixture tears down.
        display_.emplace(x_.Name());
        AddDocument("a.html", "<h1>A</h1>\na", "http://MyBlog/a/");
        // These bytes are not a workbook; tests compare them afterwards to see whether the
        // workbook was replaced.
        testsupport::WriteWholeFile(siteDir_ + "MyBlog.xlsx", "the workbook of the last crawl");
    }
    void TearDown() override
    {
        display_.reset();
        ExportTest::TearDown();
    }

    testsupport::XvfbDisplay x_;
    std::optional<testsupport::DisplayVariable> display_;
};

TEST_F(FileInUseExportTest, NoKeepsTheOpenWorkbook)
{
    testsupport::TitledWindow viewer(x_.Name(), ViewerTitle);
    ASSERT_TRUE(viewer.Shown());
    // Only one question is asked, because the first No ends the export with the error line and the
    // old file keeps its bytes.
    answer_ = [](std::size_t) { return platform::MessageResultNo; };
    EXPECT_EQ(Export(), "[ERROR] FILE WAS IN USE, NO NEW EXCEL FILE HAS BEEN SAVED");
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].title, "Attention");
    EXPECT_EQ(boxes_[0].text,
              "File 'MyBlog.xlsx' is in use\r\n\r\nClose it to continue saving data to Excel\r\n\r\n"
              "(If your answer is 'NO', no data will be saved to excel file)");
    EXPECT_EQ(boxes_[0].flags, platform::MessageYesNo | platform::MessageIconWarning);
    EXPECT_EQ(testsupport::ReadWholeFile(siteDir_ + "MyBlog.xlsx"), "the workbook of the last crawl");
}

TEST_F(FileInUseExportTest, YesAsksAgainUntilTheWindowHasGone)
{
    testsupport::TitledWindow viewer(x_.Name(), ViewerTitle);
    ASSERT_TRUE(viewer.Shown());
    // Question 1 is answered Yes while the window is still open, so the file is still in use and
    // the question is asked again. Before question 2 is answered the window is closed, so the next
    // check finds nothing and the export writes the file, after exactly two boxes.
    answer_ = [&viewer](std::size_t question) {
        if (question == 2) // the user closes the file, then answers
            viewer.Close();
        return platform::MessageResultYes;
    };
    EXPECT_EQ(Export(), "[EXCEL SAVED OK] MyBlog.xlsx");
    EXPECT_EQ(boxes_.size(), 2u);
    // One header row plus the row of a.html.
    EXPECT_EQ(Workbook().RowCount(), 2);
}

TEST_F(FileInUseExportTest, OtherWindowsAskNothing)
{
    // The title names another workbook, so it does not match "MyBlog.xlsx" and the export asks
    // nothing.
    testsupport::TitledWindow other(x_.Name(), "Other.xlsx - Sheet viewer");
    ASSERT_TRUE(other.Shown());
    EXPECT_EQ(Export(), "[EXCEL SAVED OK] MyBlog.xlsx");
    EXPECT_TRUE(boxes_.empty());
}

} // namespace
