// The URL filter list and the exclusion pattern built from it.
#include "app/url_filters.h"
#include "core/program_state.h"
#include "crawl_test_support.h"
#include "platform/regex.h"
#include "tests/support/hostile_files.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string PatternOf(const std::string& list)
{
    core::UrlFilterText = list;
    app::BuildUrlFilterRegex();
    return core::UrlFilterText;
}

TEST(BuildUrlFilterRegex, TurnsListsIntoPatterns)
{
    struct Case {
        const char* list;
        const char* pattern;
    };
    const Case cases[] = {
        {"?q=\r\n.js", R"(.*(\?q=|\.js))"},
        {"?q=\n.js\n", R"(.*(\?q=|\.js))"},                   // a final line break leaves no trace
        {"?q=\n\r.js\r", R"(.*(\?q=|\.js))"},                 // LF CR and CR are line breaks too
        {"?q=\r\n\r\n\n\r\n.js\r\n\r\n", R"(.*(\?q=|\.js))"}, // empty lines in the middle and at the end
        {"", ".*()"},
        {"\r\n", ".*()"},
        {"\n\n\n", ".*()"},
        {"\r\n?q=", R"(.*(|\?q=))"}, // an empty first line stays an empty alternative
        {")", R"(.*(\)))"},
        {"(", ".*(()"},
        {"a b \nc", ".*(a b |c)"}, // spaces inside the text are part of the entries
        {"/x/?y.z", R"(.*(\/x\/\?y\.z))"},
        {"a\\/b", R"(.*(a\\/b))"}, // an existing backslash is not doubled
    };
    for (const Case& c : cases)
        EXPECT_EQ(PatternOf(c.list), c.pattern) << "list: " << testing::PrintToString(std::string(c.list));
}

TEST(BuildUrlFilterRegex, BuiltInListGivesThe870CharacterPattern)
{
    app::LoadUrlFilters(1);
    EXPECT_NE(core::UrlFilterText.find("nodeid="), std::string::npos);
    EXPECT_EQ(core::UrlFilterText.find("nodeId="), std::string::npos);
    app::BuildUrlFilterRegex();
    const std::string& pattern = core::UrlFilterText;
    EXPECT_EQ(pattern.size(), 870u);
    EXPECT_TRUE(pattern.starts_with(R"(.*(\/robots\.txt$|=|\?|\?start=|)")) << pattern;
    EXPECT_TRUE(pattern.ends_with(R"(|wp-trackback\.php|xmlrpc\.php))")) << pattern;
}

TEST(BuildUrlFilterRegex, BuiltInPatternRejectsWhatTheListNames)
{
    app::LoadUrlFilters(1);
    app::BuildUrlFilterRegex();
    const platform::Regex re(core::UrlFilterText);
    ASSERT_TRUE(re.Valid());
    struct Case {
        const char* url;
        bool rejected;
    };
    const Case cases[] = {
        {"http://blog/2020/05/a-post/", false},
        {"http://blog/about/", false},
        {"http://blog/?p=5", true}, // "?" and "=" are entries of their own
        {"http://blog/x=1", true},
        {"http://blog/robots.txt", true},
        {"http://blog/robots.txt/more", false}, // "$" anchors that entry at the end
        {"http://blog/category/news/", true},
        {"http://blog/tag/x/", true},
        {"http://blog/feed/", true},
        {"http://blog/wp-login.php", true},
        {"http://blog/index.php", true},
        {"http://blog/2020/a-nodeid-page/", false},
        {"http://blog/style.css", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::RegexFindFirst(re, c.url).has_value(), c.rejected) << c.url;
}

class FilterFileTest : public crawl_test::ProgramDirTest {};

TEST_F(FilterFileTest, FileIsReadTrimmedAndNotLowerCased)
{
    WriteFile("customfootprintToIgnore.txt", "  /Tag/\r\n?Q=  ");
    app::LoadUrlFilters(0);
    EXPECT_EQ(core::UrlFilterText, "/Tag/\r\n?Q=");
    app::BuildUrlFilterRegex();
    const platform::Regex re(core::UrlFilterText);
    EXPECT_TRUE(platform::RegexFindFirst(re, "http://b/Tag/x").has_value());
    EXPECT_FALSE(platform::RegexFindFirst(re, "http://b/tag/x").has_value());
}

TEST_F(FilterFileTest, TextEndsAtNulCharacter)
{
    WriteFile("customfootprintToIgnore.txt", std::string("/a/\n/b/ \0/c/", 12));
    app::LoadUrlFilters(0);
    EXPECT_EQ(core::UrlFilterText, "/a/\n/b/");
}

TEST_F(FilterFileTest, MissingFileOrFolderGivesBuiltInList)
{
    app::LoadUrlFilters(1);
    const std::string builtIn = core::UrlFilterText;
    core::UrlFilterText = "something";
    app::LoadUrlFilters(0);
    EXPECT_EQ(core::UrlFilterText, builtIn);
    MakeFolder("customfootprintToIgnore.txt");
    core::UrlFilterText = "something";
    app::LoadUrlFilters(0);
    EXPECT_EQ(core::UrlFilterText, builtIn);
}

// A filter file that is a FIFO, a device or far too large gives the built-in list at once, and
// saving over the FIFO does not wait for a reader: the list takes the name over.
TEST_F(FilterFileTest, SpecialOrHugeFileGivesBuiltInList)
{
    app::LoadUrlFilters(1);
    const std::string builtIn = core::UrlFilterText;
    for (const testsupport::HostileFile kind : testsupport::AllHostileFiles) {
        SCOPED_TRACE(testsupport::HostileFileName(kind));
        testsupport::MakeHostileFile(PathOf("customfootprintToIgnore.txt"), kind, "/mine/");
        core::UrlFilterText = "something";
        app::LoadUrlFilters(0);
        EXPECT_EQ(core::UrlFilterText, builtIn);
    }
    testsupport::MakeHostileFile(PathOf("customfootprintToIgnore.txt"), testsupport::HostileFile::Fifo);
    core::UrlFilterText = "/a/";
    app::SaveUrlFilters();
    EXPECT_EQ(ReadFile("customfootprintToIgnore.txt"), "/a/");
}

TEST_F(FilterFileTest, UseDefaultIgnoresTheFile)
{
    WriteFile("customfootprintToIgnore.txt", "/mine/");
    app::LoadUrlFilters(1);
    EXPECT_TRUE(core::UrlFilterText.starts_with("/robots.txt$\r\n=\r\n"));
}

TEST_F(FilterFileTest, SaveWritesTheTextUnchanged)
{
    core::UrlFilterText = "/a/\r\n/b/";
    app::SaveUrlFilters();
    EXPECT_EQ(ReadFile("customfootprintToIgnore.txt"), "/a/\r\n/b/");
    core::UrlFilterText = "";
    app::SaveUrlFilters();
    EXPECT_EQ(ReadFile("customfootprintToIgnore.txt"), "");
}

} // namespace
