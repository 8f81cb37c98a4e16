// The URL list after the downloader: sort, duplicates and content types, with file deletions.
#include "core/crawl_job.h"
#include "crawl/page_list.h"
#include "crawl_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The cases show that a type is accepted only when it equals one entry of the accepted list,
// ignoring case. A longer value such as "; charset=UTF-8", a shorter one such as "text/htm", two
// entries joined by "|" and the empty string are all refused.
TEST(IsAcceptedContentType, ComparesWholeEntriesIgnoringCase)
{
    // The accepted list is shared program state, and another test clears it when it ends, so each
    // test that depends on it sets the default itself first.
    core::CrawlJob.AcceptedTypes = core::DefaultAcceptedTypes;
    struct Case {
        const char* type;
        bool accepted;
    };
    const Case cases[] = {
        {"text/html", true},
        {"TEXT/HTML", true},
        {"text/plain", true},
        {"Text/Plain", true},
        {"application/pdf", false},
        {"image/png", false},
        {"text/htm", false},
        {"text/html; charset=UTF-8", false},
        {"", false},
        {"text/html|text/plain", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(crawl::IsAcceptedContentType(c.type), c.accepted) << c.type;
}

// Each test runs in the program folder that ProgramDirTest gives it, with the default accepted
// types.
class PageListTest : public crawl_test::ProgramDirTest {
protected:
    void SetUp() override
    {
        ProgramDirTest::SetUp();
        core::CrawlJob.AcceptedTypes = core::DefaultAcceptedTypes;
    }
    // A record whose saved file exists, named after its position in the table.
    core::STRDatosURL Record(const std::string& url, const std::string& type, const std::string& file)
    {
        // The file is really written so that a test can tell, through Exists, whether sorting
        // deleted it along with its record.
        WriteFile(file, "page");
        core::STRDatosURL r;
        r.Url = url;
        r.filetype = type;
        r.ficheroSalidaActual = PathOf(file);
        return r;
    }
    // Strips the folder and its separator (dir.size() + 1 characters) so that each saved path
    // compares as a bare name such as "f1".
    static std::vector<std::string> FilesOf(const std::vector<core::STRDatosURL>& list, const std::string& dir)
    {
        std::vector<std::string> files;
        for (const core::STRDatosURL& r : list)
            files.push_back(r.ficheroSalidaActual.substr(dir.size() + 1));
        return files;
    }
};

// A stable sort that ignores case gives _x, A(f2), a(f3), A(f4), b(f1), b(f5), c(f8), c(f9). Only
// equal neighbours count as duplicates, so f5 and f9 go while f4 stays, because f3 sits between it
// and f2. f7 goes for its type, and every dropped record's file is deleted.
TEST_F(PageListTest, SortsStablyIgnoringCaseDropsDuplicatesAndOtherTypes)
{
    std::vector<core::STRDatosURL> list = {
        Record("http://h/b/", "text/html", "f1"),
        Record("http://h/A/", "text/html", "f2"),
        Record("http://h/a/", "text/html", "f3"),
        Record("http://h/A/", "text/html", "f4"),   // same as f2 but not its neighbour: stays
        Record("http://h/b/", "TEXT/HTML", "f5"),   // exact duplicate of f1: removed
        Record("http://h/_x/", "text/plain", "f6"), // "_" sorts before letters
        Record("http://h/guide/", "application/pdf", "f7"),
        Record("http://h/c/", "text/html", "f8"),
        Record("http://h/c/", "image/png", "f9"), // duplicate of f8: removed as a duplicate
    };
    crawl::SortAndFilterUrlList(list);
    // The order is the sorted one traced above, minus f5, f7 and f9.
    EXPECT_EQ(FilesOf(list, dir_.string()), (std::vector<std::string>{"f6", "f2", "f3", "f4", "f1", "f8"}));
    for (const char* kept : {"f1", "f2", "f3", "f4", "f6", "f8"})
        EXPECT_TRUE(Exists(kept)) << kept;
    for (const char* removed : {"f5", "f7", "f9"})
        EXPECT_FALSE(Exists(removed)) << removed;
}

// g2 is dropped as a duplicate of g1, and g1 is then dropped for its pdf type. The text/html of
// the duplicate does not save the URL, and both files are deleted.
TEST_F(PageListTest, DuplicateWithOtherTypeKeepsFirstRecordsType)
{
    std::vector<core::STRDatosURL> list = {
        Record("http://h/x/", "application/pdf", "g1"),
        Record("http://h/x/", "text/html", "g2"),
    };
    crawl::SortAndFilterUrlList(list);
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(Exists("g1"));
    EXPECT_FALSE(Exists("g2"));
}

// Both records name the same file h1. Dropping the duplicate must not delete the file that the
// kept record still points at.
TEST_F(PageListTest, DuplicateSavedIntoTheKeptRecordsFileLeavesItInPlace)
{
    std::vector<core::STRDatosURL> list = {
        Record("http://h/p/", "text/html", "h1"),
        Record("http://h/p/", "text/html", "h1"),
    };
    crawl::SortAndFilterUrlList(list);
    ASSERT_EQ(FilesOf(list, dir_.string()), std::vector<std::string>{"h1"});
    EXPECT_TRUE(Exists("h1"));
}

// An empty list stays empty. Records whose file was never written are still dropped, one as a
// duplicate and one for its image type, without the missing file stopping the call.
TEST_F(PageListTest, MissingFilesAndEmptyListsAreHarmless)
{
    std::vector<core::STRDatosURL> list;
    crawl::SortAndFilterUrlList(list);
    EXPECT_TRUE(list.empty());
    core::STRDatosURL gone;
    gone.Url = "http://h/";
    gone.filetype = "image/gif";
    gone.ficheroSalidaActual = PathOf("never-written");
    list = {gone, gone};
    crawl::SortAndFilterUrlList(list);
    EXPECT_TRUE(list.empty());
}

} // namespace
