// The update at start-up against a local maker's site: the list, the download and check of
// its files, and the exchange of the executable. The paths that end the program (an update
// installed or failed) run in the real program: tests/app/update_test.cpp.
#include "tools/online_update.h"

#include "platform/file_install.h"
#include "platform/files.h"
#include "platform/running_program.h"
#include "tests/tools/tools_fixture.h"
#include "tools/update_list.h"
#include "tools/update_window_ids.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include <sys/stat.h>

namespace {

using namespace tools;
using tools_test::ToolsTest;

class OnlineUpdateTest : public ToolsTest {
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        CopyWget();
        ASSERT_NE(platform::OpenWindow(1, 0, 0, 300, 100, "main", platform::WindowInvisible), 0u);
    }
    void TearDown() override
    {
        platform::CloseWindow(1);
        ToolsTest::TearDown();
    }
    // A list line for a file of the site's /files/ folder.
    std::string Line(const std::string& first, const std::string& name, const std::string& folder = "") const
    {
        return first + "#" + name + "#" + SiteUrl("/files") + "#" + folder;
    }
    std::string TargetsFetched() const
    {
        std::string names;
        for (const testsupport::LoggedRequest& r : server_->Requests())
            if (r.target.starts_with("/files/") && !r.target.ends_with(".sig"))
                names += r.target.substr(7) + " ";
        return names;
    }
};

TEST_F(OnlineUpdateTest, ListIsFetchedThroughAPrivateFolderAndNormalised)
{
    testsupport::TempDir temp;
    const std::string savedTmp = std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "";
    setenv("TMPDIR", temp.Path().c_str(), 1);
    PutSiteFile("/.soft/.quorvane/lastversion.dat", "VERSION#2026010112001#a.bin#https://h/\n\nx#x#b.bin#https://h/\n\n", false);
    const std::string list = DownloadText(SiteUrl("/.soft/.quorvane/lastversion.dat"));
    EXPECT_EQ(list, "VERSION#2026010112001#a.bin#https://h/\rx#x#b.bin#https://h/");
    EXPECT_EQ(DownloadText(SiteUrl("/.soft/.quorvane/missing.dat")), "");
    // The temporary file and its folder are gone; nothing was written to the shared folder.
    EXPECT_TRUE(std::filesystem::is_empty(temp.Path()));
    if (savedTmp.empty())
        unsetenv("TMPDIR");
    else
        setenv("TMPDIR", savedTmp.c_str(), 1);
}

TEST_F(OnlineUpdateTest, EveryListedFileIsFetchedAndChecked)
{
    MakeFolder("docs");
    PutSiteFile("/files/quorvane.new", "the new executable");
    PutSiteFile("/files/extra.dll", "a library");
    PutSiteFile("/files/readme.txt", "read me");
    WriteFile("extra.dll", "the old library");
    const std::vector<std::string> lines = {
        Line("VERSION#2026010112001", "quorvane.new"),
        Line("x#x", "extra.dll"),
        Line("x#x", "readme.txt", "\\docs\\"),
    };
    std::string newExecutable;
    EXPECT_TRUE(FetchUpdateFiles(lines, newExecutable));
    EXPECT_EQ(newExecutable, PathOf("quorvane.new"));
    EXPECT_EQ(ReadFile("quorvane.new"), "the new executable");
    EXPECT_FALSE(platform::IsExecutable(PathOf("quorvane.new"))); // not before it is installed
    EXPECT_EQ(ReadFile("extra.dll"), "a library");
    EXPECT_EQ(ReadFile("docs/readme.txt"), "read me");
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(OnlineUpdateTest, AFileNotFetchedStopsTheUpdate)
{
    MakeFolder("docs");
    const auto signedLibrary = [&] { PutSiteFile("/files/extra.dll", "a library"); };
    const struct {
        const char* what;
        std::function<void()> prepare;
        std::string secondLine;
        const char* fetched;  // files requested, in order
        bool oldLibraryStays; // the old extra.dll is deleted only when the new one is fetched
    } cases[] = {
        {"tampered",
            [&] {
                signedLibrary();
                testsupport::WriteWholeFile(site_.Path() + "/files/extra.dll", "a library, changed");
            },
            Line("x#x", "extra.dll"), "quorvane.new extra.dll ", false},
        {"unsigned", [&] { PutSiteFile("/files/extra.dll", "a library", false); }, Line("x#x", "extra.dll"),
            "quorvane.new extra.dll ", false},
        {"missing on the site", [] {}, Line("x#x", "extra.dll"), "quorvane.new extra.dll ", false},
        {"empty", [&] { PutSiteFile("/files/extra.dll", ""); }, Line("x#x", "extra.dll"), "quorvane.new extra.dll ", false},
        {"sub-folder that does not exist", signedLibrary, Line("x#x", "extra.dll", "nowhere"), "quorvane.new ", true},
        {"name leaving the folder", signedLibrary, Line("x#x", "../extra.dll"), "quorvane.new ", true},
        {"folder leaving the program folder", signedLibrary, Line("x#x", "extra.dll", "docs\\..\\.."), "quorvane.new ",
            true},
        {"the name the running program is moved aside to", [&] { PutSiteFile("/files/deleteme.now", "x"); },
            Line("x#x", "deleteme.now"), "quorvane.new ", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(site_.Path() + "/files");
        std::filesystem::remove(PathOf("quorvane.new"));
        WriteFile("extra.dll", "the old library");
        PutSiteFile("/files/quorvane.new", "the new executable");
        c.prepare();
        boxes_.clear();
        server_->ClearRequests();
        std::string newExecutable;
        EXPECT_FALSE(FetchUpdateFiles({Line("VERSION#2026010112001", "quorvane.new"), c.secondLine, Line("x#x", "never.txt")},
            newExecutable));
        EXPECT_EQ(TargetsFetched(), c.fetched);
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].title, "Error Actualizando");
        EXPECT_EQ(boxes_[0].text, "No se pudo descargar actualización");
        EXPECT_EQ(boxes_[0].flags, platform::MessageOk | platform::MessageIconError);
        EXPECT_EQ(ReadFile("quorvane.new"), "the new executable"); // fetched before it: stays
        EXPECT_FALSE(Exists("never.txt"));
        if (c.oldLibraryStays)
            EXPECT_EQ(ReadFile("extra.dll"), "the old library");
        else
            EXPECT_FALSE(Exists("extra.dll"));
    }
    EXPECT_FALSE(Exists("deleteme.now"));
}

// A list may name the key file itself: whatever arrives there, the files of this update are
// checked against the key the program folder held before it began.
TEST_F(OnlineUpdateTest, AListedKeyCannotVouchForTheFilesAfterIt)
{
    testsupport::TempDir other;
    ASSERT_TRUE(testsupport::WriteEd25519KeyPair(other.File("other.pem"), other.File("other.pub")));
    const auto putSignedByOther = [&](const std::string& path, const std::string& bytes) {
        testsupport::WriteWholeFile(site_.Path() + path, bytes);
        testsupport::WriteWholeFile(site_.Path() + path + ".sig", testsupport::SignEd25519(bytes, other.File("other.pem")));
    };
    putSignedByOther("/files/quorvane-update.pub", testsupport::ReadWholeFile(other.File("other.pub")));
    putSignedByOther("/files/libxl.so", "other code");
    PutSiteFile("/files/quorvane.new", "the new executable");
    std::string newExecutable;
    EXPECT_FALSE(FetchUpdateFiles({Line("VERSION#2026010112001", "quorvane.new"), Line("x#x", "quorvane-update.pub"),
                                      Line("x#x", "libxl.so")},
        newExecutable));
    EXPECT_EQ(TargetsFetched(), "quorvane.new quorvane-update.pub ");
    EXPECT_FALSE(Exists("libxl.so"));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].title, "Error Actualizando");
}

TEST_F(OnlineUpdateTest, ALinkOrPipeAtTheTargetIsReplacedNotFollowed)
{
    testsupport::TempDir outside;
    testsupport::WriteWholeFile(outside.File("victim"), "");
    std::filesystem::create_symlink(outside.File("victim"), PathOf("linked.txt"));
    ASSERT_EQ(mkfifo(PathOf("piped.txt").c_str(), 0600), 0);
    PutSiteFile("/files/quorvane.new", "the new executable");
    PutSiteFile("/files/linked.txt", "linked");
    PutSiteFile("/files/piped.txt", "piped");
    std::string newExecutable;
    EXPECT_TRUE(FetchUpdateFiles(
        {Line("VERSION#2026010112001", "quorvane.new"), Line("x#x", "linked.txt"), Line("x#x", "piped.txt")}, newExecutable));
    EXPECT_EQ(testsupport::ReadWholeFile(outside.File("victim")), "");
    EXPECT_FALSE(std::filesystem::is_symlink(PathOf("linked.txt")));
    EXPECT_EQ(ReadFile("linked.txt"), "linked");
    EXPECT_EQ(ReadFile("piped.txt"), "piped");
}

TEST_F(OnlineUpdateTest, NoLaterBuildMeansTheStartGoesOn)
{
    const struct {
        const char* what;
        std::string list;
    } cases[] = {
        {"same stamp", "VERSION#2025112017361#quorvane.new#" + SiteUrl("/files") + "#"},
        {"lower-case word", "version#2099999999999#quorvane.new#" + SiteUrl("/files") + "#"},
        {"earlier stamp", "VERSION#2025112017360#quorvane.new#" + SiteUrl("/files") + "#"},
    };
    PutSiteFile("/files/quorvane.new", "the new executable");
    // A window of that number, so that its closing is seen.
    SetUpdateWindowOpener([](int x, int y, int w, int h, unsigned flags) {
        return platform::OpenWindow(UpdateWindowNumber, x, y, w, h, "update", flags | platform::WindowInvisible);
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PutSiteFile("/list.dat", c.list, false);
        server_->ClearRequests();
        platform::DisableWindow(1, false);
        CheckForUpdate(SiteUrl("/list.dat"));
        ASSERT_EQ(server_->Requests().size(), 1u);
        EXPECT_EQ(server_->Requests()[0].target, "/list.dat");
        EXPECT_FALSE(Exists("quorvane.new"));
        EXPECT_FALSE(platform::IsWindow(UpdateWindowNumber));
        EXPECT_TRUE(platform::IsWindow(1));
        EXPECT_TRUE(boxes_.empty());
    }
    // Unreachable: the list is empty, the stamp this build's own.
    CheckForUpdate("http://127.0.0.1:1/list.dat");
    EXPECT_TRUE(boxes_.empty());
    EXPECT_FALSE(platform::IsWindow(UpdateWindowNumber));
    SetUpdateWindowOpener(nullptr);
}

TEST_F(OnlineUpdateTest, LeftoverOfAnEarlierUpdateGoesWhenItHoldsSomething)
{
    const struct {
        std::string bytes;
        bool stays;
    } cases[] = {{"", true}, {"old executable", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        WriteFile("deleteme.now", c.bytes);
        CheckForUpdate("http://127.0.0.1:1/list.dat");
        EXPECT_EQ(Exists("deleteme.now"), c.stays);
    }
}

TEST_F(OnlineUpdateTest, NewExecutableTakesThePlaceOfTheOld)
{
    WriteFile("quorvane", "old build");
    WriteFile("quorvane.new", "new build");
    EXPECT_TRUE(InstallNewExecutable(PathOf("quorvane.new"), PathOf("quorvane"), PathOf("deleteme.now")));
    EXPECT_EQ(ReadFile("quorvane"), "new build");
    EXPECT_TRUE(platform::IsExecutable(PathOf("quorvane")));
    EXPECT_EQ(ReadFile("deleteme.now"), "old build");
    EXPECT_FALSE(Exists("quorvane.new"));
}

TEST_F(OnlineUpdateTest, OldExecutableComesBackWhenTheNewCannotBeMovedIn)
{
    WriteFile("quorvane", "old build");
    EXPECT_FALSE(InstallNewExecutable(PathOf("quorvane.new"), PathOf("quorvane"), PathOf("deleteme.now")));
    EXPECT_EQ(ReadFile("quorvane"), "old build");
    EXPECT_FALSE(Exists("deleteme.now"));
}

} // namespace
