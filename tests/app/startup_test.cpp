// The real program started under Xvfb from a temporary program folder, with another folder
// as its current folder, against a local maker's site, and ended by the user.
#include "real_program_fixture.h"
#include "tests/support/hostile_files.h"

#include <sys/wait.h>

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

    static bool PingSeen(const testsupport::LocalServer& server) { return server.CountRequests(kPingTarget) > 0; }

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

TEST_F(StartupTest, WithoutTheSpreadsheetModuleItEndsAfterItsBox)
{
    fs::remove(InProgram("libxl.so"));
    // Only the box's OK ends the program: it would run on after any other start.
    const std::optional<int> code = Run("answer", nullptr, nullptr, "^Open DLL error$");
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
    // Nothing of the start-up follows: no settings file is written on this way out.
    EXPECT_TRUE(fs::is_directory(InProgram("Sites")));
    EXPECT_FALSE(fs::exists(InProgram("Quorvane.cfg")));
}

TEST_F(StartupTest, AModuleWithoutOneFunctionStillStarts)
{
    // The functions are looked up when they are called, not when the module is loaded.
    fs::remove(InProgram("libxl.so"));
    fs::copy_file(fs::path(testsupport::SpreadsheetModuleWithoutDir("xlBookSaveW")) / "libxl.so",
                  InProgram("libxl.so"));
    const std::optional<int> code = Run("quit", nullptr, nullptr);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
    ExpectFoldersAndSettings();
}

// Files in the program folder that would hold or sink a reader: start-up goes on with the
// defaults, and closing writes a regular settings file in place of the link.
TEST_F(StartupTest, SpecialFilesInTheProgramFolderAreNotRead)
{
    const fs::path folder(program_.Path());
    testsupport::MakeHostileFile((folder / "Quorvane.cfg").string(), testsupport::HostileFile::ZeroDeviceLink);
    testsupport::MakeHostileFile((folder / "customfootprintToIgnore.txt").string(), testsupport::HostileFile::Fifo);
    testsupport::MakeHostileFile((folder / "spanish.iang").string(), testsupport::HostileFile::Fifo);
    const std::optional<int> code = Run("close", nullptr, nullptr);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
    ExpectFoldersAndSettings();
    EXPECT_TRUE(fs::is_fifo(folder / "customfootprintToIgnore.txt"));
}

// No X display: one plain line on standard error and exit code 1, instead of the GUI
// runtime's abort, whatever WAYLAND_DISPLAY names; nothing is created in the program folder.
TEST_F(StartupTest, WithoutADisplayItSaysSoAndFails)
{
    const fs::path err = fs::path(scratch_.Path()) / "stderr";
    const std::string wayland = "WAYLAND_DISPLAY=wayland-0 XDG_RUNTIME_DIR='" + scratch_.Path() + "'";
    for (const std::string& display :
         std::vector<std::string>{"-u WAYLAND_DISPLAY -u DISPLAY", "-u WAYLAND_DISPLAY DISPLAY=:4711",
                                  "-u DISPLAY " + wayland, wayland + " DISPLAY=:4711"}) {
        SCOPED_TRACE(display);
        const std::string command =
            "env -u QT_QPA_PLATFORM " + display + " '" + exe_.string() + "' >/dev/null 2>'" + err.string() + "'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(testsupport::ReadWholeFile(err.string()), "cannot open the display\n");
        EXPECT_FALSE(fs::exists(fs::path(program_.Path()) / "Sites"));
    }
}

// A maker's site that accepts the connection and never answers, or sends a byte a second, does
// not hold the start: the main window takes input (the ping follows at once) long before the
// site would have finished, on a first start with its language files to fetch as on later ones.
// How soon is measured by bench/startup_time.sh.
TEST_F(StartupTest, AStalledSiteDoesNotHoldTheStart)
{
    for (const char* misbehave : {"stall", "drip"}) {
        for (const bool firstStart : {true, false}) {
            SCOPED_TRACE(std::string(misbehave) + (firstStart ? ", first start" : ", later start"));
            fs::remove(InProgram("spanish.iang"));
            if (!firstStart)
                testsupport::WriteWholeFile(InProgram("spanish.iang"), "spanish language file\n");
            testsupport::LocalServerOptions options;
            options.misbehave = misbehave;
            testsupport::LocalServer server(options);
            ASSERT_TRUE(server.Running());
            const auto start = std::chrono::steady_clock::now();
            std::chrono::steady_clock::duration untilPing{};
            const std::optional<int> code = Run("close", &server, [&](const testsupport::LocalServer& s) {
                if (!PingSeen(s))
                    return false;
                untilPing = std::chrono::steady_clock::now() - start;
                return true;
            });
            ASSERT_TRUE(code.has_value());
            EXPECT_EQ(*code, 0);
            ASSERT_EQ(server.CountRequests(kPingTarget), 1u);
            // A bound far above what is expected (see the benchmark), far below what the
            // site's stall or trickle would take: 60 s a request for the stall rule, for ever
            // for the trickle.
            EXPECT_LT(untilPing, std::chrono::seconds(40));
            EXPECT_EQ(server.CountRequests(kListTarget), 1u);
            EXPECT_EQ(server.CountRequests(kEnglishTarget), firstStart ? 1u : 0u);
            ExpectFoldersAndSettings();
        }
    }
}

} // namespace
