// The update at start-up in the real program: a later build on a local maker's site is
// downloaded, checked and installed, and the program restarts as that build; a file that fails
// the check ends the start after the error box; without any download tool the user may fetch
// the downloader in the browser, which ends the program.
#include "real_program_fixture.h"
#include "platform/file_install.h"
#include "tests/support/ed25519_keys.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPingTarget = "/.soft/.stats/?app=QVR";
constexpr const char* kListTarget = "/.soft/.quorvane/lastversion.dat";

class UpdateTest : public RealProgramTest {
protected:
    void SetUp() override
    {
        RealProgramTest::SetUp();
        ASSERT_TRUE(testsupport::WriteEd25519KeyPair(scratch_.File("maker.pem"), InProgram("quorvane-update.pub")));
        oldBuild_ = testsupport::ReadWholeFile(exe_);
        // Bytes after the end of the program file change nothing in how it runs, but tell the
        // builds apart.
        newBuild_ = oldBuild_ + "\nlater build\n";
        fs::create_directories(InProgram("docs"));
    }
    void PutSiteFile(const std::string& path, const std::string& bytes, bool signed_ = true) const
    {
        testsupport::WriteWholeFile(site_.Path() + path, bytes);
        if (signed_)
            testsupport::WriteWholeFile(site_.Path() + path + ".sig", testsupport::SignEd25519(bytes, scratch_.File("maker.pem")));
    }
    // The list: the new build first, then the guide into docs/.
    void PutList(const testsupport::LocalServer& server, const std::string& stamp) const
    {
        PutSiteFile(kListTarget,
            "VERSION#" + stamp + "#quorvane.new#" + server.Url("/files/") + "#\r\nx#x#guide.txt#" + server.Url("/files")
                + "#\\docs\\\r\n",
            false);
    }
    static bool PingSeen(const testsupport::LocalServer& server) { return server.CountRequests(kPingTarget) > 0; }

    std::string oldBuild_;
    std::string newBuild_;
};

TEST_F(UpdateTest, ALaterSignedBuildIsInstalledAndRuns)
{
    testsupport::LocalServer server(testsupport::FilesSite(site_.Path()));
    ASSERT_TRUE(server.Running());
    PutList(server, "2025112017362");
    PutSiteFile("/files/quorvane.new", newBuild_);
    PutSiteFile("/files/guide.txt", "how to use the later build\n");

    // The first process ends inside its start; the ping comes from the build that replaced it.
    const std::optional<int> code = Run("close", &server, PingSeen);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
    EXPECT_TRUE(testsupport::ReadWholeFile(exe_) == newBuild_); // (not printed: megabytes)
    EXPECT_TRUE(platform::IsExecutable(exe_.string()));
    EXPECT_FALSE(fs::exists(InProgram("quorvane.new")));
    EXPECT_FALSE(fs::exists(InProgram("deleteme.now"))); // removed by the restarted build
    EXPECT_EQ(testsupport::ReadWholeFile(InProgram("docs/guide.txt")), "how to use the later build\n");
    // The restarted build ("-update") asks for no list; each start pinged at most once.
    EXPECT_EQ(server.CountRequests(kListTarget), 1u);
    EXPECT_EQ(server.CountRequests("/files/quorvane.new"), 1u);
    EXPECT_EQ(server.CountRequests(kPingTarget), 1u);
    EXPECT_TRUE(fs::exists(InProgram("Quorvane.cfg")));
}

TEST_F(UpdateTest, AFileFailingTheCheckEndsTheStartAndInstallsNothing)
{
    testsupport::LocalServer server(testsupport::FilesSite(site_.Path()));
    ASSERT_TRUE(server.Running());
    PutList(server, "2025112017362");
    PutSiteFile("/files/quorvane.new", newBuild_);
    PutSiteFile("/files/guide.txt", "how to use the later build\n");
    testsupport::WriteWholeFile(site_.Path() + "/files/guide.txt", "altered on the way\n");

    const std::optional<int> code = Run("answer", &server, nullptr, "^Error Actualizando$");
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
    EXPECT_TRUE(testsupport::ReadWholeFile(exe_) == oldBuild_);
    EXPECT_FALSE(fs::exists(InProgram("deleteme.now")));
    EXPECT_TRUE(testsupport::ReadWholeFile(InProgram("quorvane.new")) == newBuild_); // fetched before: stays
    EXPECT_FALSE(platform::IsExecutable(InProgram("quorvane.new").string()));
    EXPECT_FALSE(fs::exists(InProgram("docs/guide.txt")));
    EXPECT_EQ(server.CountRequests(kPingTarget), 0u); // the start ended before the ping
    EXPECT_TRUE(fs::exists(InProgram("Quorvane.cfg")));
}

TEST_F(UpdateTest, WithoutADownloadToolTheUserMayFetchTheDownloaderAndTheProgramEnds)
{
    fs::remove(InProgram("wget.dat"));
    // The browser: a stand-in that notes the address it is given.
    const fs::path bin = fs::path(scratch_.Path()) / "bin";
    testsupport::WriteWholeFile(bin / "xdg-open", "#!/bin/sh\necho \"$1\" >> '" + scratch_.File("browsed") + "'\n");
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin";

    const std::optional<int> code =
        Run("answer", nullptr, nullptr, "^(WGET NO ENCONTRADO|Closing Program)$", "PATH='" + bin.string() + ":" + path + "'");
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
    for (int turn = 0; turn < 50 && !fs::exists(scratch_.File("browsed")); ++turn)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(testsupport::ReadWholeFile(scratch_.File("browsed")), "https://quorvane.invalid/.soft/varios/wget.dat\n");
    EXPECT_FALSE(fs::exists(InProgram("Quorvane.cfg"))); // ended without saving
}

} // namespace
