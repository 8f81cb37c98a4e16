// The update at start-up in the real program: a later build on a local maker's site is
// downloaded, checked and installed, and the program restarts as that build; any file that
// fails, a file signed for another place, a sub-folder leading out of the program folder, a
// new build that cannot start, or a kill halfway leave the program folder as it was; without
// any download tool the user may fetch the downloader in the browser, which ends the program.
// The message boxes stand in front of the update window and answer the mouse.
#include "platform/file_install.h"
#include "real_program_fixture.h"
#include "tests/support/ed25519_keys.h"
#include "tests/support/file_bytes.h"
#include "tests/support/process_watch.h"

#include <csignal>
#include <sstream>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kPingTarget = "/.soft/.stats/?app=QVR";
constexpr const char* kListTarget = "/.soft/.quorvane/lastversion.dat";
constexpr const char* kStamp = "2025112017362"; // one later than the program's own

class UpdateTest : public RealProgramTest {
protected:
    void SetUp() override
    {
        RealProgramTest::SetUp();
        ASSERT_TRUE(testsupport::WriteEd25519KeyPair(scratch_.File("maker.pem"), InProgram("quorvane-update.pub")));
        oldBuild_ = testsupport::ReadWholeFile(exe_);
        // Bytes after the end of a program file change nothing in how it runs, but tell the
        // builds apart.
        newBuild_ = oldBuild_ + "\nlater build\n";
        newWget_ = testsupport::ReadWholeFile(InProgram("wget.dat")) + "\nlater downloader\n";
        fs::create_directories(InProgram("docs"));
        fs::create_directories(tmp_);
    }
    // A file of the site, signed as a file of the update (not its new program) for its name
    // (the last part of `path`) and `stamp`.
    void PutSiteFile(const std::string& path, const std::string& bytes, bool signed_ = true,
                     const std::string& stamp = kStamp) const
    {
        testsupport::WriteWholeFile(site_.Path() + path, bytes);
        if (signed_)
            PutSignature(path, bytes, "file", path.substr(path.rfind('/') + 1), stamp);
    }
    // The new build, signed as the update's program.
    void PutNewBuild(const std::string& bytes, const std::string& stamp = kStamp) const
    {
        PutSiteFile("/files/quorvane.new", bytes, false);
        PutSignature("/files/quorvane.new", bytes, "program", "quorvane.new", stamp);
    }
    void PutSignature(const std::string& path, const std::string& bytes, const std::string& role,
                      const std::string& name, const std::string& stamp) const
    {
        testsupport::WriteWholeFile(site_.Path() + path + ".sig",
                                    testsupport::SignForPlace(bytes, role, name, stamp, scratch_.File("maker.pem")));
    }
    // The list: the new build first, then the guide into docs/ (from `guideBase`, the site's
    // /files/ by default), then the downloader.
    void PutList(const testsupport::LocalServer& server, const std::string& stamp,
                 const std::string& guideBase = "") const
    {
        const std::string files = server.Url("/files/");
        PutSiteFile(kListTarget,
                    "VERSION#" + stamp + "#quorvane.new#" + files + "#\r\nx#x#guide.txt#" +
                        (guideBase.empty() ? files : guideBase) + "#\\docs\\\r\nx#x#wget.dat#" + files + "#\r\n",
                    false);
    }
    // The three files of the update, each signed for its place.
    void PutUpdateFiles() const
    {
        PutNewBuild(newBuild_);
        PutSiteFile("/files/guide.txt", "how to use the later build\n");
        PutSiteFile("/files/wget.dat", newWget_);
    }
    static bool PingSeen(const testsupport::LocalServer& server) { return server.CountRequests(kPingTarget) > 0; }
    // The program's run: its temporary folder is tmp_ (which must stay empty of its folders);
    // with the window manager when boxes are clicked.
    std::string Environment(bool windowManager = false) const
    {
        return "TMPDIR='" + tmp_.string() + "'" + (windowManager ? " RUN_WM=openbox" : "");
    }
    bool LeftInTemporaryFolder() const
    {
        for (const fs::directory_entry& entry : fs::directory_iterator(tmp_))
            if (entry.path().filename().string().starts_with("quorvane-"))
                return true;
        return false;
    }
    bool StagingFolderLeft() const
    {
        for (const fs::directory_entry& entry : fs::directory_iterator(program_.Path()))
            if (entry.path().filename().string().starts_with(".quorvane-update-"))
                return true;
        return false;
    }
    std::string ResultFile(const char* suffix) const
    {
        return testsupport::ReadWholeFile(scratch_.File(std::string("result") + suffix));
    }

    std::string oldBuild_;
    std::string newBuild_;
    std::string newWget_;
    fs::path tmp_ = fs::path(scratch_.Path()) / "tmp";
};

TEST_F(UpdateTest, ALaterSignedBuildIsInstalledAndRuns)
{
    testsupport::LocalServer server(testsupport::FilesSite(site_.Path()));
    ASSERT_TRUE(server.Running());
    PutList(server, kStamp);
    PutUpdateFiles();

    // The first process ends inside its start; the ping comes from the build that replaced it.
    const std::optional<int> code = Run("close", &server, PingSeen, "", Environment());
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
    EXPECT_TRUE(testsupport::ReadWholeFile(exe_) == newBuild_); // (not printed: megabytes)
    EXPECT_TRUE(platform::IsExecutable(exe_.string()));
    // The downloader that fetched the update was updated with it.
    EXPECT_TRUE(testsupport::ReadWholeFile(InProgram("wget.dat")) == newWget_);
    EXPECT_TRUE(platform::IsExecutable(InProgram("wget.dat").string())); // and still runs
    EXPECT_FALSE(fs::exists(InProgram("quorvane.new")));
    EXPECT_FALSE(fs::exists(InProgram("deleteme.now"))); // removed by the restarted build
    EXPECT_EQ(testsupport::ReadWholeFile(InProgram("docs/guide.txt")), "how to use the later build\n");
    EXPECT_FALSE(StagingFolderLeft());
    EXPECT_FALSE(LeftInTemporaryFolder());
    // The restarted build ("-update") asks for no list; each start pinged at most once.
    EXPECT_EQ(server.CountRequests(kListTarget), 1u);
    EXPECT_EQ(server.CountRequests("/files/quorvane.new"), 1u);
    EXPECT_EQ(server.CountRequests(kPingTarget), 1u);
    EXPECT_TRUE(fs::exists(InProgram("Quorvane.cfg")));
}

// File 2 of 3 fails its check: nothing of the update is installed, nothing is deleted. The
// error box opens in front of the update window, which has no boxes of its own, and a click
// on its button ends the start.
TEST_F(UpdateTest, AFileThatFailsLeavesTheProgramFolderAsItWas)
{
    testsupport::LocalServer server(testsupport::FilesSite(site_.Path()));
    ASSERT_TRUE(server.Running());
    PutList(server, kStamp);
    PutUpdateFiles();
    testsupport::WriteWholeFile(site_.Path() + "/files/guide.txt", "altered on the way\n");
    const auto before = ProgramFolder();

    const std::optional<int> code = Run("click", &server, nullptr, "Error Actualizando:1", Environment(true));
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
    EXPECT_EQ(ResultFile(".boxes"), "Error Actualizando top\n");
    // What the window manager lets the user do with the update window: move it, no more.
    const std::string windows = ResultFile(".windows");
    const std::size_t line = windows.find("Online Update: _NET_WM_ALLOWED_ACTIONS = ");
    ASSERT_NE(line, std::string::npos) << windows;
    const std::string actions = windows.substr(line, windows.find('\n', line) - line);
    for (const char* action : {"_NET_WM_ACTION_CLOSE", "_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE"})
        EXPECT_EQ(actions.find(action), std::string::npos) << actions;
    EXPECT_TRUE(ProgramFolder() == before); // (not printed: the program's digest lines)
    EXPECT_TRUE(testsupport::ReadWholeFile(exe_) == oldBuild_);
    EXPECT_EQ(server.CountRequests("/files/wget.dat"), 0u); // nothing after the file that failed
    EXPECT_EQ(server.CountRequests(kPingTarget), 0u);       // the start ended before the ping
    EXPECT_TRUE(fs::exists(InProgram("Quorvane.cfg")));
    EXPECT_FALSE(LeftInTemporaryFolder());
}

// Each file is signed for its role, its name and the version it is published under: a signed
// file of another place is no file of this update.
TEST_F(UpdateTest, AFileSignedForAnotherPlaceIsRefused)
{
    const std::string wget = testsupport::ReadWholeFile(InProgram("wget.dat"));
    const struct {
        const char* what;
        std::function<void()> put;
        bool replayedList = false; // a list that names the downloader first
    } cases[] = {
        {"the downloader, signed over its bytes alone, served as the new build",
         [&] {
             PutSiteFile("/files/quorvane.new", wget, false);
             testsupport::WriteWholeFile(site_.Path() + "/files/quorvane.new.sig",
                                         testsupport::SignEd25519(wget, scratch_.File("maker.pem")));
         }},
        {"the downloader, signed for its own place, served as the new build",
         [&] {
             PutSiteFile("/files/quorvane.new", wget, false);
             PutSignature("/files/quorvane.new", wget, "file", "wget.dat", "");
         }},
        {"an older signed build served as the later one", [&] { PutNewBuild(newBuild_, "2025112017360"); }},
        {"the downloader as this update lists it, named first in a replayed list", [] {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::LocalServer server(testsupport::FilesSite(site_.Path()));
        ASSERT_TRUE(server.Running());
        PutList(server, kStamp);
        if (c.replayedList)
            PutSiteFile(kListTarget, "VERSION#" + std::string(kStamp) + "#wget.dat#" + server.Url("/files/") + "#\r\n",
                        false);
        PutUpdateFiles();
        c.put();
        const auto before = ProgramFolder();
        const std::optional<int> code = Run("answer", &server, nullptr, "^Error Actualizando$", Environment());
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, 0);
        EXPECT_TRUE(ProgramFolder() == before);
        EXPECT_TRUE(testsupport::ReadWholeFile(exe_) == oldBuild_);
        EXPECT_FALSE(StagingFolderLeft());
    }
}

TEST_F(UpdateTest, ASubFolderLeadingOutOfTheProgramFolderIsRefused)
{
    const fs::path outside = fs::path(scratch_.Path()) / "outside";
    fs::create_directories(outside);
    fs::remove(InProgram("docs"));
    fs::create_directory_symlink(outside, InProgram("docs"));
    testsupport::LocalServer server(testsupport::FilesSite(site_.Path()));
    ASSERT_TRUE(server.Running());
    PutList(server, kStamp);
    PutUpdateFiles();
    const auto before = ProgramFolder();
    const std::optional<int> code = Run("answer", &server, nullptr, "^Error Actualizando$", Environment());
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_TRUE(ProgramFolder() == before);
    EXPECT_EQ(server.CountRequests("/files/quorvane.new"), 0u); // refused before any download
}

// The new build is signed but cannot be started: the old one is put back in its place, with
// every other file, and the program ends after saying so.
TEST_F(UpdateTest, ANewBuildThatCannotStartIsTakenBack)
{
    testsupport::LocalServer server(testsupport::FilesSite(site_.Path()));
    ASSERT_TRUE(server.Running());
    PutList(server, kStamp);
    PutUpdateFiles();
    PutNewBuild("not a program\n");
    const auto before = ProgramFolder();
    const std::optional<int> code = Run("answer", &server, nullptr, "^Error Actualizando$", Environment());
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
    EXPECT_TRUE(testsupport::ReadWholeFile(exe_) == oldBuild_);
    EXPECT_TRUE(ProgramFolder() == before);
    EXPECT_FALSE(StagingFolderLeft());
}

// Killed while file 2 downloads: the staging folder stays behind; the next start removes it
// and goes on as usual.
TEST_F(UpdateTest, WhatAKilledUpdateLeftIsRemovedAtTheNextStart)
{
    testsupport::LocalServer server(testsupport::FilesSite(site_.Path()));
    ASSERT_TRUE(server.Running());
    // The guide comes from an address that never answers.
    PutList(server, kStamp, server.Url("/raw/stall/600/"));
    PutUpdateFiles();
    const auto before = ProgramFolder();
    const std::string exe = exe_.string();
    const std::optional<int> killed = Run(
        "close", &server,
        [&](const testsupport::LocalServer& s) {
            if (s.CountRequests("/raw/stall/600/guide.txt") == 0)
                return false;
            for (const int pid : testsupport::ProcessesRunning(exe))
                ::kill(pid, SIGKILL);
            return true;
        },
        "", Environment());
    ASSERT_TRUE(killed.has_value());
    EXPECT_EQ(*killed, 128 + SIGKILL);
    EXPECT_TRUE(StagingFolderLeft());

    PutList(server, "2025112017361"); // nothing later this time
    const std::optional<int> code = Run("close", &server, PingSeen, "", Environment());
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
    EXPECT_FALSE(StagingFolderLeft());
    EXPECT_TRUE(ProgramFolder() == before);
    EXPECT_FALSE(LeftInTemporaryFolder());
}

// While it shows the download, the update window follows a drag of its title bar with the
// mouse, stays where it is for a drag of its inner area and follows the next drag of its title
// bar again, under a window manager (which the program hands the move to) and without one (the
// window then follows the pointer itself).
TEST_F(UpdateTest, TheUpdateWindowMovesByADragOfItsTitleBarAlone)
{
    for (const bool windowManager : {true, false}) {
        SCOPED_TRACE(windowManager ? "openbox" : "no window manager");
        testsupport::LocalServer server(testsupport::FilesSite(site_.Path()));
        ASSERT_TRUE(server.Running());
        // The download holds at the guide, with the window at its full height.
        PutList(server, kStamp, server.Url("/raw/stall/600/"));
        PutUpdateFiles();
        const std::optional<int> code = Run(
            "drag", &server,
            [](const testsupport::LocalServer& s) { return s.CountRequests("/raw/stall/600/guide.txt") > 0; },
            "Online Update|152,10|6,200|152,10", Environment(windowManager));
        ASSERT_TRUE(code.has_value());
        // Before, and after each drag.
        std::istringstream lines(ResultFile(".drag"));
        std::vector<std::pair<int, int>> places;
        for (int x = 0, y = 0; lines >> x >> y;)
            places.emplace_back(x, y);
        ASSERT_EQ(places.size(), 4u) << ResultFile(".drag");
        EXPECT_EQ(places[1], std::pair(places[0].first + 90, places[0].second + 60));
        EXPECT_EQ(places[2], places[1]);
        EXPECT_EQ(places[3], std::pair(places[2].first + 90, places[2].second + 60));
    }
}

// The question and the closing box stand in front of the update window and answer the mouse;
// the program ends without leaving its temporary folder behind.
TEST_F(UpdateTest, WithoutADownloadToolTheUserMayFetchTheDownloaderAndTheProgramEnds)
{
    fs::remove(InProgram("wget.dat"));
    // The browser: a stand-in that notes the address it is given.
    const fs::path bin = fs::path(scratch_.Path()) / "bin";
    testsupport::WriteWholeFile(bin / "xdg-open", "#!/bin/sh\necho \"$1\" >> '" + scratch_.File("browsed") + "'\n");
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin";

    const std::optional<int> code = Run("click", nullptr, nullptr, "WGET NO ENCONTRADO:2|Closing Program:1",
                                        Environment(true) + " PATH='" + bin.string() + ":" + path + "'");
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
    EXPECT_EQ(ResultFile(".boxes"), "WGET NO ENCONTRADO top\nClosing Program top\n");
    for (int turn = 0; turn < 50 && !fs::exists(scratch_.File("browsed")); ++turn)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(testsupport::ReadWholeFile(scratch_.File("browsed")), "https://quorvane.invalid/.soft/varios/wget.dat\n");
    EXPECT_FALSE(fs::exists(InProgram("Quorvane.cfg"))); // ended without saving
    EXPECT_FALSE(LeftInTemporaryFolder());
}

} // namespace
