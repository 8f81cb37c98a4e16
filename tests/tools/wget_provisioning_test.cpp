// GNU Wget fetched from the maker's site before a crawl, and checked before it counts.
#include "tools/wget_provisioning.h"

#include "platform/file_install.h"
#include "platform/files.h"
#include "platform/signature.h"
#include "tests/tools/tools_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>

#include <sys/stat.h>

namespace {

using namespace tools;
using tools_test::ToolsTest;

// The same path as kWgetDownloadPath in makers_site.h; every case below puts its site files,
// redirects and signatures under it on the test server.
constexpr const char* kWgetPath = "/.soft/DLLS/wget.dat";

// The bytes the test server's /raw routes send: byte i is i % 251.
std::string PatternBytes(std::size_t n)
{
    std::string bytes(n, '\0');
    // Byte i is i % 251, so the pattern repeats every 251 bytes (bytes 0, 251 and 502 are all 0);
    // a transfer that is cut short or shifted fails the whole-file comparison.
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<char>(i % 251);
    return bytes;
}

// Adds two things to the base fixture: QUORVANE_SITE pointing at the fixture's test server, and an
// invisible window 1 whose text control 22 is the status control handed to the code under test.
class ProvisioningTest : public ToolsTest {
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        // The third argument 1 overwrites any value inherited from the environment; MakersSiteBase
        // reads the variable at each call, so setting it here is enough.
        setenv("QUORVANE_SITE", server_->BaseUrl().c_str(), 1);
        ASSERT_NE(platform::OpenWindow(1, 0, 0, 300, 100, "main", platform::WindowInvisible), 0u);
        // Control 22 starts as "Waiting", so a status still reading "Waiting" after a call shows
        // that nothing wrote to it.
        ASSERT_TRUE(platform::TextGadget(22, 0, 0, 300, 20, "Waiting", platform::TextLeft));
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order before the base fixture tears down.
        platform::CloseWindow(1);
        unsetenv("QUORVANE_SITE");
        ToolsTest::TearDown();
    }
    std::string StatusText() const { return platform::GetGadgetText(22); }
};

// The announced length of the first reply is taken, and a redirect is not followed: the
// ".nolength" route sends no length, so the result is -1.
TEST_F(ProvisioningTest, RemoteSizeIsTheFirstAnnouncedLength)
{
    PutSiteFile("/file.bin", std::string(5000, 'f'), false);
    PutSiteFile("/nolength.bin.nolength", std::string(5000, 'f'), false);
    PutSiteFile("/moved.bin.redirect", "/file.bin", false);
    EXPECT_EQ(GetRemoteFileSize(SiteUrl("/file.bin")), 5000);
    EXPECT_EQ(GetRemoteFileSize(SiteUrl("/nolength.bin")), -1);
    EXPECT_EQ(GetRemoteFileSize(SiteUrl("/moved.bin")), 6); // the redirect's own "moved\n"
    // An empty address and a port where nothing listens both give -1, not an error.
    EXPECT_EQ(GetRemoteFileSize(""), -1);
    EXPECT_EQ(GetRemoteFileSize("http://127.0.0.1:1/nothing-listens"), -1);
}

TEST_F(ProvisioningTest, PresentOrNotAllowedMeansNothingToDo)
{
    // A download sits on the site, so the assertions below show it was never fetched.
    PutSiteFile(kWgetPath, std::string(5000, 'w'));
    WriteFile("wget.dat", std::string(11, 'w'));
    // An 11-byte wget.dat counts as present here, while the 10-byte file of the stub test is
    // replaced, so the boundary lies between those two sizes.
    EXPECT_EQ(EnsureWgetTool(22, 1), 0);
    EXPECT_EQ(ReadFile("wget.dat"), std::string(11, 'w'));
    std::filesystem::remove(PathOf("wget.dat"));
    // The second argument 0 means not allowed: nothing is fetched even though wget.dat is now
    // gone.
    EXPECT_EQ(EnsureWgetTool(22, 0), 0);
    EXPECT_FALSE(Exists("wget.dat"));
    // No request reached the site, no message box opened, and the status text was left untouched.
    EXPECT_TRUE(server_->Requests().empty());
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(StatusText(), "Waiting");
}

TEST_F(ProvisioningTest, AStubIsReplacedByAVerifiedDownloadWithStatusTexts)
{
    // Sent slowly, in six pieces, behind a redirect whose own reply announces a length.
    const std::string wget = PatternBytes(60000);
    // The slow route sends 60000 bytes in 10000-byte pieces 100 ms apart, which gives the watcher
    // thread time to see progress texts between pieces.
    PutSiteFile(std::string(kWgetPath) + ".redirect", "/raw/slow/60000?chunk=10000&delay_ms=100", false);
    PutSignature(kWgetPath, wget);
    WriteFile("wget.dat", std::string(10, 'w'));

    // done ends the watcher's polling loop; watcherEnded tells this thread when it may stop
    // pumping window events.
    std::atomic<bool> done{false};
    std::atomic<bool> watcherEnded{false};
    std::vector<std::string> seen;
    std::thread watcher([&] {
        while (!done) {
            std::string text = platform::GetGadgetText(22); // answered by the GUI thread's event handling
            if (seen.empty() || seen.back() != text)
                seen.push_back(std::move(text));
        }
        watcherEnded = true;
    });
    EXPECT_EQ(EnsureWgetTool(22, 1), 0);
    done = true;
    while (!watcherEnded) // its last question needs the GUI thread
        platform::WindowEvent();
    // Joined only after watcherEnded is set, so the join cannot block the GUI thread that the
    // watcher's last GetGadgetText call waits on.
    watcher.join();
    EXPECT_EQ(ReadFile("wget.dat"), wget);
    EXPECT_TRUE(platform::IsExecutable(PathOf("wget.dat")));
    // The final figure is the byte count, 60000, even though the text calls it kb.
    EXPECT_EQ(StatusText(), "wget.dat downloaded: 60000 kb");
    bool sawProgress = false;
    for (const std::string& text : seen)
        sawProgress = sawProgress || (text.starts_with("wget.dat downloading: ") && text.ends_with(" kb"));
    EXPECT_TRUE(sawProgress);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(ProvisioningTest, FailuresLeaveNoDownloader)
{
    const std::string wget = std::string(5000, 'w');
    // Each case sets up the site, then expects ProvideWgetTool to fail with no wget.dat left
    // behind and with the given status. Cases that fail only at the check show the downloaded
    // size: 82 is the site's error page, and 5001 is the altered file.
    const struct {
        const char* what;
        std::function<void()> prepare;
        const char* status;
    } cases[] = {
        {"no length announced", [&] { PutSiteFile(std::string(kWgetPath) + ".nolength", wget); }, "Waiting"},
        // The site's error page would be saved as the downloader.
        {"not on the site", [] {}, "wget.dat downloaded: 82 kb"},
        {"transfer cut off", [&] { PutSiteFile(std::string(kWgetPath) + ".redirect", "/raw/drop/3000", false); },
         "wget.dat download Error"},
        // Stopped at the size the check takes, so nothing larger is ever written.
        {"larger than its check takes",
         [&] {
             // One byte over SignedFileLimit, so the transfer is stopped and reported as an error.
             PutSiteFile(std::string(kWgetPath) + ".redirect",
                         "/raw/bytes/" + std::to_string(platform::SignedFileLimit + 1), false);
         },
         "wget.dat download Error"},
        {"unsigned", [&] { PutSiteFile(kWgetPath, wget, false); }, "wget.dat downloaded: 5000 kb"},
        {"signed by someone else",
         [&] {
             PutSiteFile(kWgetPath, wget, false);
             // A second key pair signs with the right role, name and empty stamp, so only the key
             // differs from a valid signature.
             ASSERT_TRUE(testsupport::WriteEd25519KeyPair(keys_.File("other.pem"), keys_.File("other.pub")));
             testsupport::WriteWholeFile(
                 site_.Path() + kWgetPath + ".sig",
                 testsupport::SignForPlace(wget, "file", "wget.dat", "", keys_.File("other.pem")));
         },
         "wget.dat downloaded: 5000 kb"},
        {"signed for another name",
         [&] {
             PutSiteFile(kWgetPath, wget, false);
             // Right role and stamp, wrong target name.
             PutSignatureFor(kWgetPath, wget, "file", "quorvane.new", "");
         },
         "wget.dat downloaded: 5000 kb"},
        {"signed as the new program of an update",
         [&] {
             PutSiteFile(kWgetPath, wget, false);
             // Right name, but the role is "program" instead of "file".
             PutSignatureFor(kWgetPath, wget, "program", "wget.dat", "");
         },
         "wget.dat downloaded: 5000 kb"},
        {"signed as a file of an update",
         [&] {
             PutSiteFile(kWgetPath, wget, false);
             // Right role and name, but the stamp is not the empty one the check expects.
             PutSignatureFor(kWgetPath, wget, "file", "wget.dat", "2026010112001");
         },
         "wget.dat downloaded: 5000 kb"},
        {"signed as the bytes alone",
         [&] {
             PutSiteFile(kWgetPath, wget, false);
             // A signature over the bytes alone, without the role, name and stamp prefix.
             testsupport::WriteWholeFile(site_.Path() + kWgetPath + ".sig",
                                         testsupport::SignEd25519(wget, keys_.File("maker.pem")));
         },
         "wget.dat downloaded: 5000 kb"},
        {"altered after signing",
         [&] {
             PutSiteFile(kWgetPath, wget);
             // Overwritten after the signature was made, one byte longer than what was signed.
             testsupport::WriteWholeFile(site_.Path() + kWgetPath, wget + "!");
         },
         "wget.dat downloaded: 5001 kb"},
        {"no key in the program folder",
         [&] {
             PutSiteFile(kWgetPath, wget);
             // The key is moved into keys_, so the program folder holds none; the loop below moves
             // it back.
             std::filesystem::rename(PathOf("quorvane-update.pub"), keys_.File("maker.pub"));
         },
         "wget.dat downloaded: 5000 kb"},
        {"a pipe in the key's place (reading it would never end)",
         [&] {
             PutSiteFile(kWgetPath, wget);
             std::filesystem::rename(PathOf("quorvane-update.pub"), keys_.File("maker.pub"));
             // The check must fail rather than wait on a reader that never ends.
             ASSERT_EQ(mkfifo(PathOf("quorvane-update.pub").c_str(), 0600), 0);
         },
         "wget.dat downloaded: 5000 kb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the site's tree so that no file or signature from an earlier case remains.
        std::filesystem::remove_all(site_.Path() + "/.soft");
        platform::SetGadgetText(22, "Waiting");
        c.prepare();
        // Every case must fail without leaving wget.dat behind.
        EXPECT_FALSE(ProvideWgetTool(22));
        EXPECT_FALSE(Exists("wget.dat"));
        EXPECT_EQ(StatusText(), c.status);
        // After the key cases the key is missing or replaced by a FIFO (is_regular_file is false
        // for both); remove deletes the FIFO, then the saved key goes back.
        if (!std::filesystem::is_regular_file(PathOf("quorvane-update.pub"))) {
            std::filesystem::remove(PathOf("quorvane-update.pub"));
            std::filesystem::rename(keys_.File("maker.pub"), PathOf("quorvane-update.pub"));
        }
    }
    EXPECT_TRUE(boxes_.empty());
    // Nothing of the transfers is left in the program folder.
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
        EXPECT_EQ(entry.path().filename(), "quorvane-update.pub");
}

TEST_F(ProvisioningTest, NoDownloaderEndsTheProgramAfterTheBox)
{
    // EXPECT_EXIT runs the call in a child process; the auto answer prints each box's title, text
    // and flags to stderr, where the matcher looks for them, and answers OK.
    platform::SetMessageBoxAutoAnswer([](const std::string& title, const std::string& text, unsigned flags) {
        std::fprintf(stderr, "box [%s] [%s] %u\n", title.c_str(), text.c_str(), flags);
        return platform::MessageResultOk;
    });
    // An unsigned error page stands where the downloader should be, so the download cannot pass
    // the check.
    PutSiteFile(kWgetPath, "an error page, not the downloader", false);
    EXPECT_EXIT(EnsureWgetTool(22, 1), testing::ExitedWithCode(0),
                "box \\[Open wget.dat error\\] \\[File 'wget.dat' not found or not valid\\] 16");
    // Checked in this process after the child has ended: no downloader was kept and no
    // Quorvane.cfg was written.
    EXPECT_FALSE(Exists("wget.dat"));
    EXPECT_FALSE(Exists("Quorvane.cfg"));
}

} // namespace
