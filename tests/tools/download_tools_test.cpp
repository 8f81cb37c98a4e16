// Single-file downloads through wget, xh and aria2 from a local maker's site.
#include "tools/download_tools.h"

#include "platform/files.h"
#include "tests/support/process_watch.h"
#include "tests/tools/tools_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

using namespace tools;
using tools_test::ToolsTest;

constexpr const char* kListText =
    "VERSION#2026010112001#New.bin#https://h/b/#\r\nx#x#extra.dll#https://h/b/#\r\n"
    "x#x#readme.txt#https://h/b/#docs\r\n\r\nlast line without break";

using Runner = std::string (*)(const std::string&, const std::string&, std::int8_t, std::int64_t, const std::string&,
                               const std::string&, std::int64_t, std::int64_t);

class DownloadToolsTest : public ToolsTest {
protected:
    // A window with the status control, for the progress texts.
    void OpenProgressWindow()
    {
        ASSERT_NE(platform::OpenWindow(1, 0, 0, 300, 100, "progress", platform::WindowInvisible), 0u);
        ASSERT_TRUE(platform::TextGadget(22, 0, 0, 300, 20, "", platform::TextLeft));
    }
    void TearDown() override
    {
        platform::CloseWindow(1);
        ToolsTest::TearDown();
    }
    struct ToolRunner {
        const char* file;
        Runner run;
    };
    // The three tools in the program folder (aria2 when it is installed), with their runners.
    std::vector<ToolRunner> PutEveryTool() const
    {
        CopyWget();
        CopyXh();
        std::vector<ToolRunner> tools = {{"wget.dat", DownloadWithWget}, {"xh.dat", DownloadWithXh}};
        if (CopyAria2())
            tools.push_back({"aria2.dat", DownloadWithAria2});
        return tools;
    }
};

TEST_F(DownloadToolsTest, FirstToolOfMoreThanHundredBytesIsChosen)
{
    const struct {
        std::size_t wget, xh, aria2;
        const char* tool;
    } cases[] = {
        {101, 101, 101, "wget"}, {100, 101, 101, "xh"}, {100, 100, 101, "aria2"},
        {0, 0, 101, "aria2"},    {100, 100, 100, ""},   {0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        const std::pair<const char*, std::size_t> files[] = {
            {"wget.dat", c.wget}, {"xh.dat", c.xh}, {"aria2.dat", c.aria2}};
        for (const auto& [name, bytes] : files) {
            std::filesystem::remove(PathOf(name));
            if (bytes > 0)
                WriteFile(name, std::string(bytes, 'x'));
        }
        EXPECT_EQ(ChooseDownloadTool(), c.tool);
    }
    // A folder of that name is no tool.
    std::filesystem::remove(PathOf("aria2.dat"));
    MakeFolder("aria2.dat");
    EXPECT_EQ(ChooseDownloadTool(), "");
}

TEST_F(DownloadToolsTest, WithoutAToolTheAnswerNoGivesNothing)
{
    PutSiteFile("/list.txt", kListText);
    const std::string out = PathOf("out.txt");
    EXPECT_EQ(DownloadWithTool(SiteUrl("/list.txt"), out, 1, 0, "", ""), "");
    EXPECT_FALSE(Exists("out.txt"));
    EXPECT_EQ(server_->Requests().size(), 0u);
    EXPECT_TRUE(browsed_.empty());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].title, "WGET NO ENCONTRADO");
    EXPECT_EQ(boxes_[0].text,
              "NO SE HA ENCONTRADO archivo WGET.dat\r\n\r\nDownload from quorvane.invalid?\r\n\r\n"
              "(Download and copy it to the main executable folder)");
    EXPECT_EQ(boxes_[0].flags, platform::MessageYesNo | platform::MessageIconWarning);
}

TEST_F(DownloadToolsTest, WithoutAToolTheAnswerYesOpensTheAddressAndEnds)
{
    boxAnswer_ = platform::MessageResultYes;
    // The program ends inside the call; what it showed is printed for the parent to see.
    platform::SetMessageBoxAutoAnswer([](const std::string& title, const std::string& text, unsigned flags) {
        std::fprintf(stderr, "box [%s] [%s] %u\n", title.c_str(), text.c_str(), flags);
        return platform::MessageResultYes;
    });
    platform::SetBrowserOpener([](const std::string& url) { std::fprintf(stderr, "browser [%s]\n", url.c_str()); });
    const std::string expected =
        "box \\[WGET NO ENCONTRADO\\].*browser \\[https://quorvane.invalid/.soft/varios/wget.dat\\]"
        ".*box \\[Closing Program\\] \\[This software will now close. Reopen it when WGET.dat is in "
        "the main executable folder.\r\n\\(" +
        core::ProgramDir + "\\)\\] 64";
    EXPECT_EXIT(DownloadWithTool(SiteUrl("/list.txt"), PathOf("out.txt"), 1, 0, "", ""), testing::ExitedWithCode(0),
                expected);
    EXPECT_FALSE(Exists("out.txt"));
    EXPECT_FALSE(Exists("Quorvane.cfg")); // the settings are not saved
}

TEST_F(DownloadToolsTest, OnlyWebAddressesReachATool)
{
    WriteScriptTool("wget.dat", "echo \"$@\" >> \"$(dirname \"$0\")/started\"\n");
    WriteScriptTool("xh.dat", "echo \"$@\" >> \"$(dirname \"$0\")/started\"\n");
    WriteScriptTool("aria2.dat", "echo \"$@\" >> \"$(dirname \"$0\")/started\"\n");
    const std::string out = PathOf("out.txt");
    for (const char* url : {"--version", "-e", "ftp://127.0.0.1/x", "file:///etc/passwd", "", " http://x/"}) {
        SCOPED_TRACE(url);
        EXPECT_EQ(DownloadWithTool(url, out, 0, 0, "", ""), "");
        EXPECT_EQ(DownloadWithWget(url, out, 0, 0, "", ""), "");
        EXPECT_EQ(DownloadWithXh(url, out, 0, 0, "", ""), "");
        EXPECT_EQ(DownloadWithAria2(url, out, 0, 0, "", ""), "");
        EXPECT_EQ(GetHeaderViaXh(url, "tamfichero"), "");
    }
    EXPECT_FALSE(Exists("started"));
    EXPECT_FALSE(Exists("out.txt"));
    // Any letter case of the scheme is a web address: the tool starts.
    DownloadWithWget("HTTP://127.0.0.1:1/x", out, 0, 0, "", "");
    EXPECT_TRUE(Exists("started"));
}

TEST_F(DownloadToolsTest, EachToolDownloadsAndReadsBack)
{
    PutSiteFile("/.soft/.quorvane/lastversion.dat", kListText);
    const std::string url = SiteUrl("/.soft/.quorvane/lastversion.dat");
    CopyWget();
    CopyXh();
    const bool haveAria2 = CopyAria2();
    const struct {
        const char* tool;
        Runner run;
        bool keptAfterReadBack;
    } cases[] = {
        {"wget", DownloadWithWget, false},
        {"xh", DownloadWithXh, false},
        {"aria2", DownloadWithAria2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        if (std::string(c.tool) == "aria2" && !haveAria2)
            continue;
        const std::string out = PathOf(std::string(c.tool) + "-list.tmp");
        EXPECT_EQ(c.run(url, out, 1, 0, "", "", 0, 0), kListText);
        EXPECT_EQ(Exists(std::string(c.tool) + "-list.tmp"), c.keptAfterReadBack);
        // Without read-back: "OK", the file stays, an older file of that name replaced.
        WriteFile("kept.bin", std::string(10000, 'o'));
        EXPECT_EQ(c.run(url, PathOf("kept.bin"), 0, 0, "", "", 0, 0), "OK");
        EXPECT_EQ(ReadFile("kept.bin"), kListText);
        // Not on the server: wget and aria2 see the error status. xh only counts bytes, so an
        // error page comes back as the file; the callers' checks judge it.
        if (std::string(c.tool) != "xh") {
            EXPECT_EQ(c.run(SiteUrl("/missing.dat"), PathOf("missing.tmp"), 1, 0, "", "", 0, 0), "");
        }
    }
}

TEST_F(DownloadToolsTest, FolderNamesWithQuotesAndAccentsAreNoProblem)
{
    PutSiteFile("/list.txt", kListText);
    CopyWget();
    CopyXh();
    const bool haveAria2 = CopyAria2();
    MakeFolder("l'été \"x\"");
    const std::string out = PathOf("l'été \"x\"/list's copy.tmp");
    EXPECT_EQ(DownloadWithWget(SiteUrl("/list.txt"), out, 1, 0, "", ""), kListText);
    EXPECT_EQ(DownloadWithXh(SiteUrl("/list.txt"), out, 1, 0, "", ""), kListText);
    if (haveAria2) {
        EXPECT_EQ(DownloadWithAria2(SiteUrl("/list.txt"), out, 1, 0, "", ""), kListText);
    }
}

// The user's downloader settings file must not change the output the runner reads.
TEST_F(DownloadToolsTest, UsersWgetSettingsChangeNothing)
{
    PutSiteFile("/list.txt", kListText);
    CopyWget();
    const testsupport::TempDir home;
    const char* savedHome = std::getenv("HOME");
    const std::string kept = savedHome != nullptr ? savedHome : "";
    ::setenv("HOME", home.Path().c_str(), 1);
    for (const char* line : {"quiet = on\n", "progress = bar:force\n", "output_document = /dev/null\n"}) {
        SCOPED_TRACE(line);
        testsupport::WriteWholeFile(home.File(".wgetrc"), line);
        EXPECT_EQ(DownloadWithWget(SiteUrl("/list.txt"), PathOf("list.tmp"), 1, 0, "", ""), kListText);
    }
    if (savedHome != nullptr)
        ::setenv("HOME", kept.c_str(), 1);
    else
        ::unsetenv("HOME");
}

TEST_F(DownloadToolsTest, ProgressTextsGoToTheControl)
{
    OpenProgressWindow();
    CopyWget();
    PutSiteFile("/big.bin", std::string(300000, 'b'));
    EXPECT_EQ(DownloadWithWget(SiteUrl("/big.bin"), PathOf("big.bin"), 0, 22, "wget.dat", "done"), "OK");
    EXPECT_EQ(platform::GetGadgetText(22), "wget.dat 100% done");
    // 0 names no control: nothing shown.
    platform::SetGadgetText(22, "");
    EXPECT_EQ(DownloadWithWget(SiteUrl("/big.bin"), PathOf("big.bin"), 0, 0, "", ""), "OK");
    EXPECT_EQ(platform::GetGadgetText(22), "");
}

TEST_F(DownloadToolsTest, WgetWithoutPercentageOrEqualPairFails)
{
    CopyWget();
    // Sent without a length: no percentage, and the saved line has no pair to compare.
    PutSiteFile("/list.txt.nolength", kListText, false);
    EXPECT_EQ(DownloadWithWget(SiteUrl("/list.txt"), PathOf("list.txt"), 0, 0, "", ""), "");
    EXPECT_EQ(ReadFile("list.txt"), kListText); // the tool wrote it all the same
    EXPECT_EQ(DownloadWithWget(SiteUrl("/missing.txt"), PathOf("missing.txt"), 1, 0, "", ""), "");
}

TEST_F(DownloadToolsTest, XhNeedsASizeAndExactlyThatManyBytes)
{
    OpenProgressWindow();
    // xh.dat announces 2000 bytes and then sends as many as the test says.
    const auto xhSending = [this](int bytes) {
        std::filesystem::remove(PathOf("xh.dat"));
        WriteScriptTool(
            "xh.dat",
            "if [ \"$1\" = --headers ]; then printf 'HTTP/1.1 200 OK\\r\\nContent-Length: 2000\\r\\n\\r\\n'; "
            "else head -c " +
                std::to_string(bytes) + " /dev/zero; fi\n");
    };
    const struct {
        int sent;
        const char* result;
        const char* lastProgress;
    } cases[] = {
        {2000, "OK", "100%"},
        {1999, "", "99%"},
        {2001, "", "100%"}, // one byte too many: the file is not the one announced
        {2100, "", "105%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        xhSending(c.sent);
        EXPECT_EQ(DownloadWithXh("http://127.0.0.1:1/file", PathOf("file.bin"), 0, 22, "", ""), c.result);
        EXPECT_EQ(platform::GetGadgetText(22), c.lastProgress);
        EXPECT_EQ(std::filesystem::file_size(PathOf("file.bin")), static_cast<std::uintmax_t>(c.sent));
    }
}

TEST_F(DownloadToolsTest, XhWithoutASizeWritesNothing)
{
    CopyXh();
    PutSiteFile("/list.txt.nolength", kListText, false);
    EXPECT_EQ(GetHeaderViaXh(SiteUrl("/list.txt"), "tamfichero"), "");
    EXPECT_EQ(DownloadWithXh(SiteUrl("/list.txt"), PathOf("list.txt"), 0, 0, "", ""), "");
    EXPECT_FALSE(Exists("list.txt"));
    PutSiteFile("/sized.txt", kListText, false);
    EXPECT_EQ(GetHeaderViaXh(SiteUrl("/sized.txt"), "tamfichero"), std::to_string(std::string(kListText).size()));
    EXPECT_EQ(GetHeaderViaXh(SiteUrl("/sized.txt"), "other"), "");
}

// The short requests of a start: a tool that a site keeps waiting (here a byte a second, which
// no tool's own stall time-out catches) is stopped at the time limit, and the download fails.
TEST_F(DownloadToolsTest, AToolIsStoppedAtItsTimeLimit)
{
    const std::string drip = SiteUrl("/raw/slow/100000?chunk=1&delay_ms=1000");
    for (const ToolRunner& tool : PutEveryTool()) {
        SCOPED_TRACE(tool.file);
        EXPECT_EQ(tool.run(drip, PathOf("list.tmp"), 1, 0, "", "", 1500, 0), "");
        EXPECT_TRUE(testsupport::ProcessesRunning(PathOf(tool.file)).empty());
    }
}

// With a size limit, the file a tool writes never grows beyond it, whatever the server sends:
// the download fails as soon as the body would pass it, and a body of exactly that size passes.
TEST_F(DownloadToolsTest, AToolStopsAtTheSizeLimit)
{
    constexpr std::int64_t limit = 300000;
    const struct {
        const char* what;
        std::string path;
        bool fits;
    } bodies[] = {
        {"exactly the limit", "/raw/bytes/300000", true},
        {"one byte over, announced", "/raw/bytes/300001", false},
        {"one byte over, not announced", "/raw/nolength/300001", false},
        {"far over, announced", "/raw/bytes/5000000", false},
        {"without end", "/raw/endless/1", false},
    };
    for (const ToolRunner& tool : PutEveryTool()) {
        for (const auto& b : bodies) {
            SCOPED_TRACE(std::string(tool.file) + ": " + b.what);
            // xh's size probe of a body without end would never end (below instead).
            if (std::string(tool.file) == "xh.dat" && b.path.starts_with("/raw/endless"))
                continue;
            std::filesystem::remove(PathOf("file.bin"));
            EXPECT_EQ(tool.run(SiteUrl(b.path), PathOf("file.bin"), 0, 0, "", "", 0, limit), b.fits ? "OK" : "");
            if (b.fits) {
                EXPECT_EQ(std::filesystem::file_size(PathOf("file.bin")), static_cast<std::uintmax_t>(limit));
            } else if (Exists("file.bin")) {
                EXPECT_LE(std::filesystem::file_size(PathOf("file.bin")), static_cast<std::uintmax_t>(limit));
            }
            EXPECT_TRUE(testsupport::ProcessesRunning(PathOf(tool.file)).empty());
        }
    }
    // xh announcing less than it sends, without end: the runner writes the file itself and
    // stops at the limit.
    std::filesystem::remove(PathOf("xh.dat"));
    WriteScriptTool("xh.dat",
                    "if [ \"$1\" = --headers ]; then printf 'HTTP/1.1 200 OK\\r\\nContent-Length: 1000\\r\\n\\r\\n'; "
                    "else exec cat /dev/zero; fi\n");
    EXPECT_EQ(DownloadWithXh("http://127.0.0.1:1/file", PathOf("file.bin"), 0, 0, "", "", 0, limit), "");
    EXPECT_LE(std::filesystem::file_size(PathOf("file.bin")), static_cast<std::uintmax_t>(limit));
}

TEST_F(DownloadToolsTest, Aria2FailureIsItsExitCode)
{
    if (!CopyAria2())
        GTEST_SKIP() << "aria2c is not installed";
    EXPECT_EQ(DownloadWithAria2(SiteUrl("/missing.txt"), PathOf("missing.txt"), 0, 0, "", ""), "");
    EXPECT_EQ(DownloadWithAria2("http://127.0.0.1:1/nothing", PathOf("nothing.txt"), 0, 0, "", ""), "");
}

} // namespace
