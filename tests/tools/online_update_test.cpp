// The update at start-up against a local maker's site: the list, the download and check of
// its files in the staging folder, their move into place all at once, and the way back after a
// failure or a crash. The paths that end the program (an update installed or failed) run in
// the real program: tests/app/update_test.cpp.
#include "tools/online_update.h"

#include "platform/file_install.h"
#include "platform/files.h"
#include "platform/running_program.h"
#include "platform/signature.h"
#include "tests/tools/tools_fixture.h"
#include "tools/download_tools.h"
#include "tools/update_list.h"
#include "tools/update_window_ids.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include <sys/stat.h>

namespace {

using namespace tools;
using tools_test::ToolsTest;
namespace fs = std::filesystem;

constexpr const char* kStamp = "2026010112001";

class OnlineUpdateTest : public ToolsTest {
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        signingStamp_ = kStamp;
        CopyWget();
        WriteFile("quorvane", "old build"); // stands in for the running executable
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
    // The files of the update published as kStamp; the stand-in takes the running
    // executable's place.
    bool Fetch(const std::vector<std::string>& lines, const UpdateStaging& staging, UpdateJournal& journal) const
    {
        const bool fetched = FetchUpdateFiles(lines, kStamp, staging, journal);
        journal.executable = PathOf("quorvane");
        return fetched;
    }
    // The program folder without staging folders.
    std::map<std::string, std::string> ProgramFolder() const
    {
        std::map<std::string, std::string> contents = testsupport::FolderContents(dir_.string());
        std::erase_if(contents, [](const auto& entry) { return entry.first.starts_with(StagingPrefix); });
        return contents;
    }
    std::size_t StagingFolders() const
    {
        std::size_t n = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir_))
            n += entry.path().filename().string().starts_with(StagingPrefix) ? 1 : 0;
        return n;
    }

    // An update of four files: the new executable, a library that replaces an older one, a
    // guide that is new in docs/, and the downloader that fetches them all.
    void PutFourFileUpdate()
    {
        MakeFolder("docs");
        WriteFile("extra.dll", "the old library");
        PutNewProgram("/files/quorvane.new", "the new executable");
        PutSiteFile("/files/extra.dll", "a library");
        PutSiteFile("/files/readme.txt", "read me");
        PutSiteFile("/files/wget.dat", ReadFile("wget.dat") + "\na later downloader\n");
    }
    std::vector<std::string> FourFileLines() const
    {
        return {Line(std::string("VERSION#") + kStamp, "quorvane.new"), Line("x#x", "extra.dll"),
                Line("x#x", "readme.txt", "\\docs\\"), Line("x#x", "wget.dat")};
    }
};

TEST_F(OnlineUpdateTest, ListIsFetchedThroughAPrivateFolderAndNormalised)
{
    testsupport::TempDir temp;
    const std::string savedTmp = std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "";
    setenv("TMPDIR", temp.Path().c_str(), 1);
    PutSiteFile("/.soft/.quorvane/lastversion.dat",
                "VERSION#2026010112001#a.bin#https://h/\n\nx#x#b.bin#https://h/\n\n", false);
    const std::string list = DownloadText(SiteUrl("/.soft/.quorvane/lastversion.dat"));
    EXPECT_EQ(list, "VERSION#2026010112001#a.bin#https://h/\rx#x#b.bin#https://h/");
    EXPECT_EQ(DownloadText(SiteUrl("/.soft/.quorvane/missing.dat")), "");
    // The temporary file and its folder are gone; nothing was written to the shared folder.
    EXPECT_TRUE(fs::is_empty(temp.Path()));
    if (savedTmp.empty())
        unsetenv("TMPDIR");
    else
        setenv("TMPDIR", savedTmp.c_str(), 1);
}

// The downloader in use is one of the files: it fetches its own successor, which takes its
// place only with the rest.
TEST_F(OnlineUpdateTest, TheFilesAreCheckedInTheStagingFolderAndThenMovedIntoPlaceTogether)
{
    PutFourFileUpdate();
    const std::string laterWget = testsupport::ReadWholeFile(site_.Path() + "/files/wget.dat");
    const auto before = ProgramFolder();
    UpdateStaging staging(core::ProgramDir);
    UpdateJournal journal;
    ASSERT_TRUE(Fetch(FourFileLines(), staging, journal));
    EXPECT_EQ(TargetsFetched(), "quorvane.new extra.dll readme.txt wget.dat ");
    EXPECT_EQ(ProgramFolder(), before); // nothing placed yet
    EXPECT_EQ(StagingFolders(), 1u);

    ASSERT_TRUE(InstallUpdate(staging, journal));
    EXPECT_EQ(ReadFile("quorvane"), "the new executable");
    EXPECT_TRUE(platform::IsExecutable(PathOf("quorvane")));
    EXPECT_EQ(ReadFile("deleteme.now"), "old build");
    EXPECT_EQ(ReadFile("extra.dll"), "a library");
    EXPECT_EQ(ReadFile("docs/readme.txt"), "read me");
    EXPECT_TRUE(ReadFile("wget.dat") == laterWget);
    EXPECT_FALSE(Exists("quorvane.new")); // the new executable goes straight to its place
    staging.Commit();
    EXPECT_EQ(StagingFolders(), 0u);
    EXPECT_TRUE(boxes_.empty());
    // The later downloader runs: the next update's list and every crawl need it.
    EXPECT_EQ(DownloadWithTool(SiteUrl("/files/readme.txt"), PathOf("list.tmp"), 1, 0, "", ""), "read me");
}

// Whatever fails before the moves, every file of the program folder stays byte for byte as it
// was: no listed file is deleted first, whatever the list names and whatever the site sends.
TEST_F(OnlineUpdateTest, AFileThatFailsChangesNothingInTheProgramFolder)
{
    testsupport::TempDir outside;
    MakeFolder("docs");
    fs::create_symlink(outside.Path(), dir_ / "linked");
    WriteFile("extra.dll", "the old library");
    const std::string wget = ReadFile("wget.dat");
    const std::string versionLine = std::string("VERSION#") + kStamp;
    const auto withGuide = [&](const std::string& guideLine) {
        return std::vector<std::string>{Line(versionLine, "quorvane.new"), Line("x#x", "extra.dll"),
                                        Line("x#x", "wget.dat"), guideLine};
    };
    const std::string guide = "how to use the later build\n";
    const struct {
        const char* what;
        std::function<void()> prepare;
        std::vector<std::string> lines;
        const char* fetched; // files requested, in order
    } cases[] = {
        {"file k altered after signing",
         [&] {
             PutSiteFile("/files/guide.txt", guide);
             testsupport::WriteWholeFile(site_.Path() + "/files/guide.txt", "altered on the way\n");
         },
         withGuide(Line("x#x", "guide.txt")), "quorvane.new extra.dll wget.dat guide.txt "},
        {"file k unsigned", [&] { PutSiteFile("/files/guide.txt", guide, false); }, withGuide(Line("x#x", "guide.txt")),
         "quorvane.new extra.dll wget.dat guide.txt "},
        {"file k missing on the site", [] {}, withGuide(Line("x#x", "guide.txt")),
         "quorvane.new extra.dll wget.dat guide.txt "},
        {"file k empty", [&] { PutSiteFile("/files/guide.txt", ""); }, withGuide(Line("x#x", "guide.txt")),
         "quorvane.new extra.dll wget.dat guide.txt "},
        {"file k signed for another name",
         [&] {
             PutSiteFile("/files/guide.txt", guide, false);
             PutSignatureFor("/files/guide.txt", guide, "file", "other.txt", kStamp);
         },
         withGuide(Line("x#x", "guide.txt")), "quorvane.new extra.dll wget.dat guide.txt "},
        {"file k signed for an older version",
         [&] {
             PutSiteFile("/files/guide.txt", guide, false);
             PutSignatureFor("/files/guide.txt", guide, "file", "guide.txt", "2025112017360");
         },
         withGuide(Line("x#x", "guide.txt")), "quorvane.new extra.dll wget.dat guide.txt "},
        {"the signed downloader served as the new executable",
         [&] {
             PutSiteFile("/files/quorvane.new", wget, false);
             PutSignatureFor("/files/quorvane.new", wget, "file", "wget.dat", "");
         },
         withGuide(Line("x#x", "guide.txt")), "quorvane.new "},
        {"the key file listed with a bad signature",
         [&] { PutSiteFile("/files/quorvane-update.pub", "a key of someone else", false); },
         {Line(versionLine, "quorvane.new"), Line("x#x", "quorvane-update.pub")},
         "quorvane.new quorvane-update.pub "},
        {"the downloader listed with a bad signature",
         [&] { PutSiteFile("/files/wget.dat", "other code", false); },
         {Line(versionLine, "quorvane.new"), Line("x#x", "extra.dll"), Line("x#x", "wget.dat")},
         "quorvane.new extra.dll wget.dat "},
        {"sub-folder that does not exist", [] {}, withGuide(Line("x#x", "guide.txt", "nowhere")), ""},
        {"name leaving the folder", [] {}, withGuide(Line("x#x", "../guide.txt")), ""},
        {"sub-folder leaving the program folder", [] {}, withGuide(Line("x#x", "guide.txt", "docs\\..\\..")), ""},
        {"sub-folder that is a link to a folder outside", [] {}, withGuide(Line("x#x", "guide.txt", "linked")), ""},
        {"the name the running program is moved aside to", [] {}, withGuide(Line("x#x", "deleteme.now")), ""},
        {"a folder of the program folder as a file", [] {}, withGuide(Line("x#x", "docs")), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(site_.Path() + "/files");
        PutNewProgram("/files/quorvane.new", "the new executable");
        PutSiteFile("/files/extra.dll", "a library");
        PutSiteFile("/files/wget.dat", wget + "\na later downloader\n");
        c.prepare();
        boxes_.clear();
        server_->ClearRequests();
        const auto before = ProgramFolder();
        {
            UpdateStaging staging(core::ProgramDir);
            UpdateJournal journal;
            EXPECT_FALSE(Fetch(c.lines, staging, journal));
        }
        EXPECT_EQ(TargetsFetched(), c.fetched);
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].title, "Error Actualizando");
        EXPECT_EQ(boxes_[0].text, "No se pudo descargar actualización");
        EXPECT_EQ(boxes_[0].flags, platform::MessageOk | platform::MessageIconError);
        EXPECT_EQ(ProgramFolder(), before);
        EXPECT_EQ(StagingFolders(), 0u);
        EXPECT_TRUE(fs::is_empty(outside.Path()));
    }
}

// A list may name the key file itself: whatever arrives there, the files of this update are
// checked against the key the program folder held before it began.
TEST_F(OnlineUpdateTest, AListedKeyCannotVouchForTheFilesAfterIt)
{
    testsupport::TempDir other;
    ASSERT_TRUE(testsupport::WriteEd25519KeyPair(other.File("other.pem"), other.File("other.pub")));
    const auto putSignedByOther = [&](const std::string& name, const std::string& bytes) {
        testsupport::WriteWholeFile(site_.Path() + "/files/" + name, bytes);
        testsupport::WriteWholeFile(site_.Path() + "/files/" + name + ".sig",
                                    testsupport::SignForPlace(bytes, "file", name, kStamp, other.File("other.pem")));
    };
    putSignedByOther("quorvane-update.pub", testsupport::ReadWholeFile(other.File("other.pub")));
    putSignedByOther("libxl.so", "other code");
    PutNewProgram("/files/quorvane.new", "the new executable");
    const auto before = ProgramFolder();
    UpdateStaging staging(core::ProgramDir);
    UpdateJournal journal;
    EXPECT_FALSE(Fetch({Line(std::string("VERSION#") + kStamp, "quorvane.new"), Line("x#x", "quorvane-update.pub"),
                        Line("x#x", "libxl.so")},
                       staging, journal));
    EXPECT_EQ(TargetsFetched(), "quorvane.new quorvane-update.pub ");
    EXPECT_EQ(ProgramFolder(), before);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].title, "Error Actualizando");
}

// A signature holds only for the role it was made for: the new program (line 1) or a file of
// the update. The downloader as a real update lists it (a file, signed under that update's
// stamp) never becomes the program through a replayed list that names it on line 1.
TEST_F(OnlineUpdateTest, ASignatureHoldsOnlyForTheRoleItWasMadeFor)
{
    const std::string wget = ReadFile("wget.dat");
    const std::string versionLine = std::string("VERSION#") + kStamp;
    const struct {
        const char* what;
        const char* first; // line 1's file
        const char* firstRole;
        const char* secondRole; // of the guide on line 2
        bool fetched;
    } cases[] = {
        {"each signed for its role", "quorvane.new", "program", "file", true},
        {"the downloader signed as a file, on line 1", "wget.dat", "file", "file", false},
        {"the guide signed as the program, on line 2", "quorvane.new", "program", "program", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(site_.Path() + "/files");
        const std::string first = std::string("/files/") + c.first;
        const std::string firstBytes = std::string(c.first) == "wget.dat" ? wget : "the new executable";
        PutSiteFile(first, firstBytes, false);
        PutSignatureFor(first, firstBytes, c.firstRole, c.first, kStamp);
        PutSiteFile("/files/guide.txt", "read me", false);
        PutSignatureFor("/files/guide.txt", "read me", c.secondRole, "guide.txt", kStamp);
        boxes_.clear();
        const auto before = ProgramFolder();
        {
            UpdateStaging staging(core::ProgramDir);
            UpdateJournal journal;
            EXPECT_EQ(Fetch({Line(versionLine, c.first), Line("x#x", "guide.txt")}, staging, journal), c.fetched);
        }
        EXPECT_EQ(boxes_.size(), c.fetched ? 0u : 1u);
        EXPECT_EQ(ProgramFolder(), before);
        EXPECT_EQ(StagingFolders(), 0u);
    }
}

// No file of an update grows beyond the size its check takes, whatever the site sends: the
// tool is stopped there, the update fails with its usual box, and nothing after that file is
// fetched. A signature that never ends fails the same way.
TEST_F(OnlineUpdateTest, AFileLargerThanItsCheckTakesIsNeverWritten)
{
    const std::string over = std::to_string(platform::SignedFileLimit + 1);
    PutSiteFile("/files/guide.txt", "read me", false);
    testsupport::WriteWholeFile(site_.Path() + "/files/guide.txt.sig.redirect", "/raw/endless/0");
    const struct {
        const char* what;
        std::string base;
        std::string name;
        const char* fetched; // files of the site's /files/ requested, in order
    } cases[] = {
        {"a body without end", SiteUrl("/raw/endless"), "0", "quorvane.new "},
        {"one byte over, announced", SiteUrl("/raw/bytes"), over, "quorvane.new "},
        {"one byte over, not announced", SiteUrl("/raw/nolength"), over, "quorvane.new "},
        {"a signature without end", SiteUrl("/files"), "guide.txt", "quorvane.new guide.txt "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PutFourFileUpdate();
        boxes_.clear();
        server_->ClearRequests();
        const auto before = ProgramFolder();
        {
            UpdateStaging staging(core::ProgramDir);
            UpdateJournal journal;
            EXPECT_FALSE(Fetch({Line(std::string("VERSION#") + kStamp, "quorvane.new"),
                                "x#x#" + c.name + "#" + c.base + "#", Line("x#x", "wget.dat")},
                               staging, journal));
            if (fs::exists(staging.StagedPath(2))) {
                EXPECT_LE(fs::file_size(staging.StagedPath(2)), static_cast<std::uintmax_t>(platform::SignedFileLimit));
            }
        }
        EXPECT_EQ(TargetsFetched(), c.fetched);
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].title, "Error Actualizando");
        EXPECT_EQ(boxes_[0].text, "No se pudo descargar actualización");
        EXPECT_EQ(ProgramFolder(), before);
        EXPECT_EQ(StagingFolders(), 0u);
    }
}

// A link or a pipe in a target's place is moved aside as it is (never written through, never
// waited on) and comes back as it was when the update does not complete.
TEST_F(OnlineUpdateTest, ALinkOrPipeAtTheTargetIsReplacedNotFollowed)
{
    testsupport::TempDir outside;
    testsupport::WriteWholeFile(outside.File("victim"), "");
    fs::create_symlink(outside.File("victim"), PathOf("linked.txt"));
    ASSERT_EQ(mkfifo(PathOf("piped.txt").c_str(), 0600), 0);
    PutNewProgram("/files/quorvane.new", "the new executable");
    PutSiteFile("/files/linked.txt", "linked");
    PutSiteFile("/files/piped.txt", "piped");
    const std::vector<std::string> lines = {Line(std::string("VERSION#") + kStamp, "quorvane.new"),
                                            Line("x#x", "linked.txt"), Line("x#x", "piped.txt")};
    for (const bool completes : {false, true}) {
        SCOPED_TRACE(completes ? "installed" : "put back");
        const auto before = ProgramFolder();
        UpdateStaging staging(core::ProgramDir);
        UpdateJournal journal;
        ASSERT_TRUE(Fetch(lines, staging, journal));
        if (!completes)
            fs::remove(staging.StagedPath(3)); // the last move then fails
        EXPECT_EQ(InstallUpdate(staging, journal), completes);
        if (completes) {
            staging.Commit();
            EXPECT_FALSE(fs::is_symlink(PathOf("linked.txt")));
            EXPECT_EQ(ReadFile("linked.txt"), "linked");
            EXPECT_EQ(ReadFile("piped.txt"), "piped");
        } else {
            EXPECT_EQ(ProgramFolder(), before);
        }
        EXPECT_EQ(testsupport::ReadWholeFile(outside.File("victim")), "");
        EXPECT_EQ(StagingFolders(), 0u);
    }
}

// A move that fails while the files go into place: every file that had moved comes back, and
// the user is told that the program folder is as it was.
TEST_F(OnlineUpdateTest, AMoveThatFailsPutsEveryFileBack)
{
    PutFourFileUpdate();
    const auto before = ProgramFolder();
    UpdateStaging staging(core::ProgramDir);
    UpdateJournal journal;
    ASSERT_TRUE(Fetch(FourFileLines(), staging, journal));
    fs::remove(staging.StagedPath(4)); // the downloader's move fails, after two others were made
    EXPECT_FALSE(InstallUpdate(staging, journal));
    EXPECT_EQ(ProgramFolder(), before);
    EXPECT_EQ(StagingFolders(), 0u);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].title, "Error Actualizando");
    EXPECT_EQ(boxes_[0].text, "The update could not be installed. The program folder is as it was before the update.");
}

// The running executable never gives up its name: when the new one cannot take it over, the
// second name "deleteme.now" goes and every other file comes back. When the new one has taken
// it (and then cannot be started), the old one goes back over it, however many tries that
// takes; when it cannot, a program still holds the name, the staging folder keeps the files,
// and the next start puts them back.
TEST_F(OnlineUpdateTest, TheRunningExecutableComesBackWhenTheUpdateDoesNotComplete)
{
    const std::string aside = PathOf("deleteme.now");
    const struct {
        const char* what;
        bool newTakesTheName;
        int failingTriesBack; // of the old executable's move back over the new one
    } cases[] = {
        {"the new one cannot take the name", false, 0},
        {"taken back at the fourth try", true, 3},
        {"not taken back: the next start does it", true, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_ / "docs");
        PutFourFileUpdate();
        const auto before = ProgramFolder();
        boxes_.clear();
        UpdateStaging staging(core::ProgramDir);
        UpdateJournal journal;
        ASSERT_TRUE(Fetch(FourFileLines(), staging, journal));
        FileMoves moves = RealFileMoves();
        moves.tries = 5;
        int triesBack = 0;
        const auto real = moves;
        moves.replace = [&](const std::string& from, const std::string& to) {
            if (from == staging.StagedPath(1) && !c.newTakesTheName)
                return false;
            if (from == aside && ++triesBack <= c.failingTriesBack)
                return false;
            return real.replace(from, to);
        };
        std::vector<NotPutBack> notBack;
        if (c.newTakesTheName) {
            ASSERT_TRUE(InstallUpdate(staging, journal, moves));
            EXPECT_EQ(ReadFile("quorvane"), "the new executable");
            EXPECT_EQ(ReadFile("deleteme.now"), "old build");
            notBack = staging.RollBack(journal, moves);
        } else {
            EXPECT_FALSE(InstallUpdate(staging, journal, moves));
            ASSERT_EQ(boxes_.size(), 1u);
            EXPECT_EQ(boxes_[0].text,
                      "The update could not be installed. The program folder is as it was before the update.");
        }
        if (c.failingTriesBack >= moves.tries) {
            EXPECT_EQ(triesBack, moves.tries);
            ASSERT_EQ(notBack.size(), 1u);
            EXPECT_EQ(notBack[0].target, PathOf("quorvane"));
            EXPECT_EQ(notBack[0].previous, aside);
            EXPECT_EQ(ReadFile("quorvane"), "the new executable");
            EXPECT_EQ(StagingFolders(), 1u);
            // The next start.
            EXPECT_TRUE(RecoverAbandonedUpdates(core::ProgramDir, RealFileMoves()).empty());
        } else {
            EXPECT_EQ(triesBack, c.newTakesTheName ? c.failingTriesBack + 1 : 0);
            EXPECT_TRUE(notBack.empty());
        }
        EXPECT_EQ(ReadFile("quorvane"), "old build");
        EXPECT_EQ(ProgramFolder(), before);
        EXPECT_EQ(StagingFolders(), 0u);
    }
}

// An empty "deleteme.now" stays through a normal start, yet the running executable must take
// that name as its second one: the leftover is kept with the other replaced files and comes
// back when the update does not complete.
TEST_F(OnlineUpdateTest, AnEmptyLeftoverUnderTheAsideNameDoesNotBlockTheUpdate)
{
    for (const bool completes : {true, false}) {
        SCOPED_TRACE(completes ? "installed" : "put back");
        fs::remove_all(dir_ / "docs");
        WriteFile("quorvane", "old build");
        fs::remove(PathOf("wget.dat"));
        CopyWget();
        WriteFile("deleteme.now", "");
        PutFourFileUpdate();
        const auto before = ProgramFolder();
        boxes_.clear();
        UpdateStaging staging(core::ProgramDir);
        UpdateJournal journal;
        ASSERT_TRUE(Fetch(FourFileLines(), staging, journal));
        FileMoves moves = RealFileMoves();
        moves.tries = 5; // a blocked move fails at once rather than after ten seconds
        const auto real = moves;
        moves.replace = [&](const std::string& from, const std::string& to) {
            return (completes || from != staging.StagedPath(1)) && real.replace(from, to);
        };
        EXPECT_EQ(InstallUpdate(staging, journal, moves), completes);
        if (completes) {
            staging.Commit();
            EXPECT_EQ(ReadFile("quorvane"), "the new executable");
            EXPECT_EQ(ReadFile("deleteme.now"), "old build");
            EXPECT_EQ(ReadFile("extra.dll"), "a library");
            EXPECT_TRUE(boxes_.empty());
        } else {
            EXPECT_EQ(ProgramFolder(), before);
            ASSERT_EQ(boxes_.size(), 1u);
            EXPECT_EQ(boxes_[0].text,
                      "The update could not be installed. The program folder is as it was before the update.");
        }
        EXPECT_EQ(StagingFolders(), 0u);
        fs::remove(PathOf("deleteme.now"));
    }
}

// A program killed at any step of the installation, or of its undoing at the next start,
// leaves a program under the executable's name. The next start (killed itself after each of
// its steps, until one runs to the end) puts back every file as it was. So it is too where
// the file system makes no hard links, and the second name is a copy.
TEST_F(OnlineUpdateTest, AnUpdateKilledAtAnyStepIsUndoneAtTheNextStart)
{
    const std::string exe = PathOf("quorvane");
    // Fetched once; every run installs a copy of what was fetched.
    PutFourFileUpdate();
    testsupport::TempDir fetched;
    UpdateJournal fetchedJournal;
    {
        UpdateStaging staging(core::ProgramDir);
        ASSERT_TRUE(Fetch(FourFileLines(), staging, fetchedJournal));
        for (int line = 1; line <= 4; ++line)
            fs::copy_file(staging.StagedPath(line), fetched.File(std::to_string(line)));
    }
    // The process ends, as a kill would end it, before step number `kill` (from 0); before
    // every step a program must hold the executable's name.
    const auto killedAt = [&](FileMoves moves, int kill) {
        const auto steps = std::make_shared<int>(0);
        const auto step = [&exe, steps, kill](FileMoves::Move move) {
            return [&exe, steps, kill, move](const std::string& from, const std::string& to) {
                if (!platform::NameExists(exe))
                    std::_Exit(3);
                if ((*steps)++ == kill)
                    std::_Exit(0);
                return move(from, to);
            };
        };
        moves.noReplace = step(moves.noReplace);
        moves.replace = step(moves.replace);
        moves.link = step(moves.link);
        return moves;
    };
    const auto isAProgram = [&] {
        return ReadFile("quorvane") == "old build" || ReadFile("quorvane") == "the new executable";
    };
    // Seven steps: the library's old and new, the guide, the downloader's old and new, the
    // executable's second name and the new one over its name; eight with an empty leftover
    // "deleteme.now", kept first. Killed before step k (k = all: before the end).
    for (const bool hardLinks : {true, false})
        for (const bool leftover : {false, true})
            for (int k = 0; k <= (leftover ? 8 : 7); ++k) {
                SCOPED_TRACE(std::to_string(k) + (leftover ? " steps, with a leftover" : " steps") +
                             (hardLinks ? "" : ", without hard links"));
                fs::remove_all(dir_ / "docs");
                MakeFolder("docs");
                fs::remove(PathOf("deleteme.now"));
                if (leftover)
                    WriteFile("deleteme.now", "");
                WriteFile("quorvane", "old build");
                WriteFile("extra.dll", "the old library");
                fs::remove(PathOf("wget.dat"));
                CopyWget();
                const auto before = ProgramFolder();
                FileMoves moves = RealFileMoves();
                moves.wait = nullptr;
                if (!hardLinks)
                    moves.link = [](const std::string& from, const std::string& to) {
                        return platform::CopyFileNoReplace(from, to);
                    };
                EXPECT_EXIT(
                    {
                        UpdateStaging staging(core::ProgramDir);
                        for (int line = 1; line <= 4; ++line)
                            fs::copy_file(fetched.File(std::to_string(line)), staging.StagedPath(line));
                        UpdateJournal journal = fetchedJournal;
                        InstallUpdate(staging, journal, killedAt(moves, k));
                        std::_Exit(0);
                    },
                    testing::ExitedWithCode(0), "");
                EXPECT_TRUE(isAProgram());
                EXPECT_EQ(StagingFolders(), 1u);
                for (int start = 0; start < 20 && StagingFolders() > 0; ++start) {
                    EXPECT_EXIT(
                        {
                            RecoverAbandonedUpdates(core::ProgramDir, killedAt(moves, 1));
                            std::_Exit(0);
                        },
                        testing::ExitedWithCode(0), "");
                    EXPECT_TRUE(isAProgram());
                }
                EXPECT_EQ(StagingFolders(), 0u);
                EXPECT_EQ(ProgramFolder(), before);
            }
}

// The next start undoes an update by its journal alone: a journal it could not read back is
// never written (the update then fails before anything moves).
TEST_F(OnlineUpdateTest, EveryJournalWrittenCanBeReadBack)
{
    const std::string exe = PathOf("quorvane");
    const std::string aside = PathOf("deleteme.now");
    const UpdateJournal journals[] = {
        {exe, aside, false, {}},
        {exe, aside, true, {PathOf("extra.dll"), PathOf("docs/readme.txt"), PathOf("wget.dat")}},
        {exe, aside, false, std::vector<std::string>(40000, PathOf(std::string(120, 'x')))}, // some megabytes
    };
    for (const UpdateJournal& journal : journals) {
        SCOPED_TRACE(journal.targets.size());
        UpdateStaging staging(core::ProgramDir);
        const bool written = staging.WriteJournal(journal);
        if (journal.targets.size() < 1000) {
            EXPECT_TRUE(written);
        }
        if (!written)
            continue;
        const std::optional<UpdateJournal> read = staging.ReadJournal();
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->executable, journal.executable);
        EXPECT_EQ(read->aside, journal.aside);
        EXPECT_EQ(read->asideHeld, journal.asideHeld);
        EXPECT_EQ(read->targets, journal.targets);
    }
}

TEST_F(OnlineUpdateTest, AnUpdateInProgressIsLeftAlone)
{
    PutFourFileUpdate();
    UpdateStaging staging(core::ProgramDir);
    UpdateJournal journal;
    ASSERT_TRUE(Fetch(FourFileLines(), staging, journal));
    ASSERT_TRUE(staging.WriteJournal(journal));
    ASSERT_TRUE(staging.MoveFilesIntoPlace(journal, RealFileMoves()));
    // Another instance starting now finds the folder held.
    EXPECT_TRUE(RecoverAbandonedUpdates(core::ProgramDir, RealFileMoves()).empty());
    EXPECT_EQ(ReadFile("extra.dll"), "a library");
    EXPECT_EQ(StagingFolders(), 1u);
    EXPECT_TRUE(staging.RollBack(journal, RealFileMoves()).empty());
    EXPECT_EQ(ReadFile("extra.dll"), "the old library");
    EXPECT_FALSE(Exists("docs/readme.txt"));
    EXPECT_EQ(StagingFolders(), 0u);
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
        {"hexadecimal stamp", "VERSION#$FFFFFFFFFFFFF#quorvane.new#" + SiteUrl("/files") + "#"},
    };
    PutNewProgram("/files/quorvane.new", "the new executable");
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

} // namespace
