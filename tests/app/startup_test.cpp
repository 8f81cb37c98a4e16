// The real program started under Xvfb from a temporary program folder, with another folder
// as its current folder, against a local maker's site, and ended by the user.
#include "real_program_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPingTarget = "/.soft/.stats/?app=QVR";
constexpr const char* kEnglishTarget = "/.soft/.quorvane/english.iang";
constexpr const char* kSpanishTarget = "/.soft/.quorvane/spanish.iang";
constexpr const char* kListTarget = "/.soft/.quorvane/lastversion.dat";

class StartupTest : public RealProgramTest {
protected:
    void SetUp() override
    {
        RealProgramTest::SetUp();
        testsupport::WriteWholeFile(fs::path(site_.Path()) / ".soft/.quorvane/english.iang", "english language file\n");
        testsupport::WriteWholeFile(fs::path(site_.Path()) / ".soft/.quorvane/spanish.iang", "spanish language file\n");
    }

    static bool PingSeen(const testsupport::LocalServer& server)
    {
        return server.CountRequests(kPingTarget) > 0;
    }

    void ExpectFoldersAndSettings()
    {
        EXPECT_TRUE(fs::is_directory(fs::path(program_.Path()) / "Sites"));
        EXPECT_TRUE(fs::is_directory(fs::path(program_.Path()) / "Projects"));
        const std::string settings = testsupport::ReadWholeFile(fs::path(program_.Path()) / "Quorvane.cfg");
        EXPECT_TRUE(settings.starts_with("IDIOMA=english\r\nGRABAR_RESULTADOS=1\r\n")) << settings;
        EXPECT_TRUE(settings.ends_with("\r\nTIPO_BLOG=WP\r\n")) << settings;
    }
};

TEST_F(StartupTest, FetchesLanguageFilesPingsAndSavesAtClose)
{
    testsupport::LocalServer server({.filesDir = site_.Path()});
    ASSERT_TRUE(server.Running());
    const std::optional<int> code = Run("close", &server, PingSeen);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
    ExpectFoldersAndSettings();
    EXPECT_EQ(testsupport::ReadWholeFile(fs::path(work_.Path()) / "english.iang"), "english language file\n");
    EXPECT_EQ(testsupport::ReadWholeFile(fs::path(work_.Path()) / "spanish.iang"), "spanish language file\n");
    EXPECT_FALSE(fs::exists(fs::path(program_.Path()) / "spanish.iang"));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].target, kEnglishTarget);
    EXPECT_EQ(requests[1].target, kSpanishTarget);
    EXPECT_EQ(requests[2].target, kListTarget); // not there: no update, the start goes on
    EXPECT_EQ(requests[3].target, kPingTarget);
}

TEST_F(StartupTest, LanguageFileSizeDecidesTheDownload)
{
    const struct {
        std::size_t bytes;
        std::size_t expectedFetches;
    } cases[] = {{9, 2}, {10, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        testsupport::WriteWholeFile(fs::path(program_.Path()) / "spanish.iang", std::string(c.bytes, 'x'));
        testsupport::LocalServer server({.filesDir = site_.Path()});
        ASSERT_TRUE(server.Running());
        const std::optional<int> code = Run("quit", &server, PingSeen);
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, 0);
        EXPECT_EQ(server.CountRequests(kEnglishTarget) + server.CountRequests(kSpanishTarget), c.expectedFetches);
        EXPECT_EQ(server.CountRequests(kPingTarget), 1u);
        ExpectFoldersAndSettings();
    }
}

TEST_F(StartupTest, StartsAndEndsWithoutTheSite)
{
    const std::optional<int> code = Run("close", nullptr, nullptr);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
    ExpectFoldersAndSettings();
    EXPECT_FALSE(fs::exists(fs::path(work_.Path()) / "english.iang"));
    EXPECT_FALSE(fs::exists(fs::path(work_.Path()) / "spanish.iang"));
}

} // namespace
