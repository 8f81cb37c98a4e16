// Crawls of the local test blog through the real main window: the URL typed into field 5 and
// Start clicked, as a user does; message boxes answered by the GUI layer's test hook.
#include "app/anchors.h"
#include "app/gadget_colors.h"
#include "app/gadget_ids.h"
#include "app/main_loop.h"
#include "app/main_window.h"
#include "app/program.h"
#include "app/url_filters.h"
#include "core/crawl_job.h"
#include "core/program_state.h"
#include "core/settings_vars.h"
#include "export/spreadsheet_library.h"
#include "platform/files.h"
#include "platform/gui.h"
#include "platform/http.h"
#include "platform/regex.h"
#include "platform/utf8.h"
#include "tests/crawl/crawl_test_support.h"
#include "tests/support/file_bytes.h"
#include "tests/support/gui_testing/gui_testing.h"
#include "tests/support/local_server.h"
#include "tests/support/platform_seams.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "tests/support/workbook_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <thread>

namespace {

using namespace app;
using namespace core;
using crawl_test::WithoutTime;

std::vector<std::string> SplitLines(const std::string& text, const std::string& lineEnd)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(lineEnd, start)) != std::string::npos; start = end + lineEnd.size())
        lines.push_back(text.substr(start, end - start));
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

class CrawlEndToEndTest : public crawl_test::ProgramDirTest {
protected:
    void SetUp() override
    {
        crawl_test::ProgramDirTest::SetUp();
        CopyWget();
        CopySpreadsheetModule();
        SitesDir = ProgramDir + "Sites/";
        platform::CreateFolder(SitesDir);
        LoadLanguageTexts();
        LoadProgramImages();
        AnchorWindows.clear();
        AnchorGadgets.clear();
        GadgetColors.clear();
        platform::BindWindowResized(OnWindowResized);
        UrlFilterText.clear();
        LoadUrlFilters(0);
        BuildUrlFilterRegex();
        platform::SetMessageBoxAutoAnswer([this](const std::string& title, const std::string& text, unsigned) {
            boxes_.push_back(title + ": " + text);
            return answer_;
        });
        ASSERT_NE(OpenMainWindow(0, 0, 800, 600, platform::WindowNormal | platform::WindowInvisible), 0u);
        InitMainWindow();
        server_ = std::make_unique<testsupport::LocalServer>(testsupport::BlogSite(Posts()));
        ASSERT_TRUE(server_->Running());
    }
    void TearDown() override
    {
        if (helper_.joinable()) {
            while (!helperDone_)
                platform::WindowEvent();
            helper_.join();
        }
        platform::CloseWindow(WindowPrincipal);
        platform::BindWindowResized(nullptr);
        platform::SetMessageBoxAutoAnswer(nullptr);
        core::ResetCrawlJob();
        spreadsheet::UnloadSpreadsheetLibrary();
        crawl_test::ProgramDirTest::TearDown();
    }
    virtual int Posts() const { return 12; }

    // Types the URL and clicks Start; the main loop's dispatch runs the whole crawl.
    void Crawl(const std::string& url)
    {
        platform::SetGadgetText(StringUrlOrigen, url);
        Click(ButtonIniciar);
    }
    void Click(int gadget)
    {
        platform::SimulateLeftClick(gadget);
        for (int turn = 0; turn < 200; ++turn) {
            const platform::GuiEvent event = platform::WaitWindowEvent(20);
            HandleMainEvent(event);
            if (event.kind == platform::EventKind::Gadget && event.gadget == gadget)
                return;
        }
        ADD_FAILURE() << "no event for gadget " << gadget;
    }
    // Clicks the gadget from the GUI thread once `added` pages have been added.
    void ClickWhenAdded(int gadget, std::int64_t added)
    {
        helperDone_ = false;
        helper_ = std::thread([this, gadget, added] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (core::CrawlJob.Added < added && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            platform::RunOnGuiThread([gadget] { platform::SimulateLeftClick(gadget); });
            helperDone_ = true;
        });
    }
    std::string LogFile() const { return testsupport::ReadWholeFile(SitesDir + "127.0.0.1/$LOGS_127.0.0.1.txt"); }
    std::vector<std::string> LogLines() const { return SplitLines(LogFile(), "\r\n"); }
    std::string SiteFolder() const { return SitesDir + "127.0.0.1/"; }
    // The documents written: the ".html" files of the site folder.
    std::set<std::string> Documents() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(SiteFolder()))
            if (entry.is_regular_file() && entry.path().extension() == ".html")
                names.insert(entry.path().filename().string());
        return names;
    }
    // The names of the "[OK] " lines; each may stand only once.
    static std::set<std::string> LoggedDocuments(const std::vector<std::string>& lines)
    {
        std::set<std::string> names;
        for (const std::string& line : lines)
            if (WithoutTime(line).starts_with("[OK] ")) {
                EXPECT_TRUE(names.insert(WithoutTime(line).substr(5)).second) << line;
            }
        return names;
    }
    std::size_t FilesInSite() const
    {
        std::size_t n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(SitesDir + "127.0.0.1"))
            n += entry.is_regular_file();
        return n;
    }
    void ExpectIdle()
    {
        EXPECT_EQ(platform::GetGadgetText(ButtonIniciar), "Start");
        EXPECT_EQ(platform::GetGadgetText(miStatusBar1), "Waiting");
        EXPECT_TRUE(platform::IsGadgetHidden(ButtonCancelarParcial));
        EXPECT_TRUE(platform::IsGadgetDisabled(ButtonCancelarParcial));
        EXPECT_FALSE(platform::IsGadgetDisabled(ButtonIniciar));
        EXPECT_FALSE(platform::IsGadgetDisabled(ContainerOptions));
    }

    std::unique_ptr<testsupport::LocalServer> server_;
    std::vector<std::string> boxes_;
    int answer_ = platform::MessageResultOk;
    std::thread helper_;
    std::atomic<bool> helperDone_{true};
};

TEST_F(CrawlEndToEndTest, StartCrawlsTheSiteIntoItsFolder)
{
    Crawl("  " + server_->Url("/") + "  ");

    EXPECT_EQ(core::CrawlJob.MinWords, 300); // the minimum-words box's default item
    const std::string text = LogFile();
    EXPECT_TRUE(text.ends_with("\r\n"));
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
    const std::vector<std::string> lines = LogLines();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(WithoutTime(lines[0]), "[START OF SCRAPER]");
    EXPECT_EQ(lines[1], " ");
    std::size_t added = 0;
    for (const std::string& line : lines)
        if (WithoutTime(line).starts_with("[ADDED] " + server_->BaseUrl() + "/"))
            ++added;
    EXPECT_GT(added, 12u);
    EXPECT_EQ(static_cast<std::int64_t>(added), core::CrawlJob.Added.load());
    EXPECT_EQ(lines[lines.size() - 2], " ");
    EXPECT_TRUE(WithoutTime(lines.back()).starts_with("[FINISHED OPERATION] ELAPSED TIME: 00h00m")) << lines.back();

    // The other host's page was fetched and deleted; the PDF page was recorded, then deleted;
    // every other page was read and deleted by its worker. What stays is the log and one
    // document per post of 300 words or more, each logged once.
    EXPECT_EQ(server_->CountRequests("/elsewhere/"), 1u);
    const std::set<std::string> documents = Documents();
    EXPECT_EQ(FilesInSite(), documents.size() + 2); // with the log file and the workbook
    EXPECT_EQ(LoggedDocuments(lines), documents);
    EXPECT_GE(documents.size(), 5u);
    for (const std::string& name : documents)
        EXPECT_TRUE(name.starts_with("2019-")) << name;

    // Counters: the documents, and the images their tags point at, which are all in the folder.
    std::size_t images = 0;
    for (const std::string& name : documents) {
        const std::string document = testsupport::ReadWholeFile(SiteFolder() + name);
        const std::string tag = "<img src=\"./imagenes/";
        for (std::size_t at = document.find(tag); at != std::string::npos; at = document.find(tag, at + 1)) {
            ++images;
            const std::string file =
                document.substr(at + tag.size(), document.find('"', at + tag.size()) - at - tag.size());
            EXPECT_TRUE(std::filesystem::is_regular_file(SiteFolder() + "imagenes/" + file)) << name << ": " << file;
        }
    }
    EXPECT_GT(images, 0u);
    EXPECT_EQ(platform::GetGadgetText(miStatusBar2), "Th: 0 - Added: " + std::to_string(added) +
                                                         " - Saved: " + std::to_string(documents.size()) +
                                                         " - IMGs: " + std::to_string(images));

    std::vector<std::string> view = SplitLines(platform::GetGadgetText(EditorLogs), "\r\n");
    std::reverse(view.begin(), view.end());
    EXPECT_EQ(view, lines);
    EXPECT_TRUE(boxes_.empty());
    ExpectIdle();
}

TEST_F(CrawlEndToEndTest, WordPressDocumentsAreWrittenAsExpected)
{
    Crawl(server_->Url("/"));
    // Three posts in their three markups: a percent-encoded name, a sharing box behind the
    // content, images saved and their tags rewritten. Links keep the server's address.
    const std::string port = std::to_string(server_->Port());
    for (const char* name :
         {"2019-01-caf%C3%A9-y-ma%C3%B1ana-en-krak%C3%B3w-3.html", "2019-01-harbours-seasons-creme-in-spring-4.html",
          "2019-01-mountains-harbours-gardens-en-el-rio-5.html"}) {
        std::string expected = testsupport::ReadWholeFile(testsupport::SourceDir() + "/tests/e2e/data/" + name);
        ASSERT_FALSE(expected.empty()) << name;
        expected = platform::ReplaceAllExact(expected, "127.0.0.1:PORT", "127.0.0.1:" + port);
        EXPECT_EQ(testsupport::ReadWholeFile(SiteFolder() + name), expected) << name;
    }
    EXPECT_EQ(testsupport::ReadWholeFile(SiteFolder() + "imagenes/photo-5.png").substr(1, 3), "PNG");
}

TEST_F(CrawlEndToEndTest, UnknownBlogTypeGivesOneDocumentPerPage)
{
    Click(OptionBlogDesconocido);
    ASSERT_EQ(BlogType, "DESCONOCIDO");
    Click(CheckBoxPalabrasMinimo);
    ASSERT_EQ(MinWordsActive, 0);
    Crawl(server_->Url("/"));
    const std::set<std::string> documents = Documents();
    // Every page but the PDF one, the home page under its fixed name.
    EXPECT_EQ(static_cast<std::int64_t>(documents.size()), core::CrawlJob.Added - 1);
    EXPECT_TRUE(documents.count("$_PaginaInicial.html"));
    EXPECT_TRUE(documents.count("plain-notes.html"));
    EXPECT_EQ(LoggedDocuments(LogLines()), documents);
    EXPECT_EQ(core::CrawlJob.Saved, core::CrawlJob.Added - 1);
    EXPECT_TRUE(testsupport::ReadWholeFile(SiteFolder() + "about.html").starts_with("<h1>About | "));
}

TEST_F(CrawlEndToEndTest, KeepBaseUrlShowsTheBaseAndStaysBelowIt)
{
    Click(CheckBoxMantenerURLBASE);
    ASSERT_EQ(KeepBaseUrl, 1);
    Click(CheckBoxPalabrasMinimo);
    ASSERT_EQ(MinWordsActive, 0);
    Crawl(server_->Url("/about/"));
    EXPECT_EQ(core::CrawlJob.MinWords, 0);
    const std::vector<std::string> lines = LogLines();
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[2], "ONLY URLS UNDER[: " + server_->Url("/about/") + " ]");
    EXPECT_EQ(lines[3], " ");
    for (const std::string& line : lines) {
        if (WithoutTime(line).starts_with("[ADDED] ")) {
            EXPECT_TRUE(WithoutTime(line).starts_with("[ADDED] " + server_->Url("/about"))) << line;
        }
    }
}

TEST_F(CrawlEndToEndTest, BadUrlsAndRefusedHostsTouchNoFolder)
{
    Crawl("ftp://127.0.0.1/");
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "Info: You must add to the source url 'http://' o 'https://'");
    EXPECT_EQ(platform::GetGadgetText(ButtonIniciar), "Start");
    Crawl("http://../");
    const std::vector<std::string> view = SplitLines(platform::GetGadgetText(EditorLogs), "\r\n");
    ASSERT_EQ(view.size(), 1u);
    EXPECT_TRUE(WithoutTime(view[0]).starts_with("[ERROR] ")) << view[0];
    EXPECT_TRUE(std::filesystem::is_empty(SitesDir));
    ExpectIdle();
}

TEST_F(CrawlEndToEndTest, AFinishedCrawlWritesTheWorkbook)
{
    Crawl(server_->Url("/"));
    const std::vector<std::string> lines = LogLines();
    ASSERT_GE(lines.size(), 5u);
    const std::size_t n = lines.size();
    EXPECT_EQ(lines[n - 5], " ");
    EXPECT_TRUE(crawl_test::HasTime(lines[n - 4]));
    EXPECT_EQ(WithoutTime(lines[n - 4]), "[GENERATING EXCEL FILE]");
    EXPECT_TRUE(crawl_test::HasTime(lines[n - 3]));
    EXPECT_EQ(WithoutTime(lines[n - 3]), "[EXCEL SAVED OK] 127.0.0.1.xlsx");
    EXPECT_EQ(lines[n - 2], " ");
    EXPECT_TRUE(WithoutTime(lines[n - 1]).starts_with("[FINISHED OPERATION] ")) << lines[n - 1];

    const testsupport::WorkbookView book = testsupport::ReadWorkbook(SiteFolder() + "127.0.0.1.xlsx");
    ASSERT_TRUE(book.read) << book.error;
    EXPECT_EQ(book.Row(0), (std::vector<std::string>{"TITLE", "CONTENT", "WORDS", "IMAGES", "URL"}));

    // A row for every document on disk, and every row read back from its document: the page's
    // URL names the document, whose heading line is the title and whose article the content.
    const std::set<std::string> documents = Documents();
    ASSERT_GE(documents.size(), 5u);
    ASSERT_EQ(book.RowCount(), static_cast<int>(documents.size()) + 1);
    EXPECT_EQ(book.RowCount(), 1 + core::CrawlJob.Saved);
    auto written = [](const std::string& text) { return platform::ReplaceAllExact(text, "'", "$0027"); };
    std::set<std::string> rowsOf;
    std::size_t imagesListed = 0;
    for (int row = 1; row < book.RowCount(); ++row) {
        SCOPED_TRACE(book.Text(row, 4));
        const std::string url = book.Text(row, 4);
        ASSERT_TRUE(url.starts_with(server_->BaseUrl() + "/"));
        std::string name = url.substr(server_->BaseUrl().size() + 1);
        if (name.ends_with('/'))
            name.pop_back();
        std::replace(name.begin(), name.end(), '/', '-');
        name += ".html";
        ASSERT_TRUE(documents.count(name)) << name;
        EXPECT_TRUE(rowsOf.insert(name).second) << name; // one row per document
        const std::string document = testsupport::ReadWholeFile(SiteFolder() + name);
        EXPECT_EQ(book.Text(row, 0), written(document.substr(0, document.find('\n'))));
        EXPECT_TRUE(book.Text(row, 0).starts_with("<h1>"));
        const std::string content = book.Text(row, 1);
        EXPECT_FALSE(content.empty());
        EXPECT_NE(written(document).find(content), std::string::npos);
        // With the default minimum the workers' counts are shown: 300 words or more.
        EXPECT_EQ(book.cells.at({row, 2}).type, "s");
        EXPECT_GE(platform::IntegerValue(book.Text(row, 2)), 300);
        // The images the document shows, each saved in the image folder.
        const std::string images = book.Text(row, 3);
        if (images != "[NOIMAGENES]") {
            for (std::size_t start = 0; start < images.size();) {
                const std::size_t end = std::min(images.find('\n', start), images.size());
                const std::string image = images.substr(start, end - start);
                EXPECT_TRUE(image.starts_with("./imagenes/")) << image;
                EXPECT_TRUE(std::filesystem::is_regular_file(SiteFolder() + image.substr(2))) << image;
                EXPECT_NE(document.find("src=\"" + image + "\""), std::string::npos) << image;
                ++imagesListed;
                start = end + 1;
            }
        }
    }
    EXPECT_GT(imagesListed, 0u);
    ExpectIdle();
}

TEST_F(CrawlEndToEndTest, WithoutTheSpreadsheetOptionNoWorkbook)
{
    Click(CheckBoxAExcel);
    ASSERT_EQ(ExportExcel, 0);
    Crawl(server_->Url("/"));
    const std::vector<std::string> lines = LogLines();
    for (const std::string& line : lines)
        EXPECT_NE(WithoutTime(line), "[GENERATING EXCEL FILE]");
    EXPECT_FALSE(std::filesystem::exists(SitesDir + "127.0.0.1/127.0.0.1.xlsx"));
    EXPECT_TRUE(WithoutTime(lines.back()).starts_with("[FINISHED OPERATION] ")) << lines.back();
}

// The files below a folder with their contents ("imagenes/x.png" for the image folder's),
// the run's log file left out.
std::map<std::string, std::string> FilesBelow(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = std::filesystem::relative(entry.path(), folder).string();
        if (entry.is_regular_file() && !name.starts_with("$LOGS_"))
            files[name] = testsupport::ReadWholeFile(entry.path().string());
    }
    return files;
}

// A start page that cannot be downloaded, or that gives the crawl no page of its host to
// process (it leads to another host, or has a type the crawl does not process): the results
// of the host's last good crawl (of whatever port) stay as they were, one "[ERROR] " line
// says why, no workbook is written, and the run ends as any other.
TEST_F(CrawlEndToEndTest, AStartPageThatGivesTheCrawlNothingLosesNothingAndSaysWhy)
{
    Crawl(server_->Url("/"));
    const std::map<std::string, std::string> earlier = FilesBelow(SiteFolder());
    ASSERT_TRUE(earlier.count("127.0.0.1.xlsx"));
    ASSERT_GE(earlier.size(), 8u); // documents, images and the workbook

    int closedPort = 0;
    {
        const testsupport::LocalServer gone;
        closedPort = gone.Port();
    }
    testsupport::LocalServerOptions tls;
    tls.tls = true;
    const testsupport::LocalServer untrusted(tls);
    ASSERT_TRUE(untrusted.Running());
    // The host's other folder, for an address that no name server knows.
    const std::string unknownSite = SitesDir + "nosuch.invalid/";
    testsupport::WriteWholeFile(unknownSite + "old-post.html", "<h1>Old</h1>\n");
    testsupport::WriteWholeFile(unknownSite + "nosuch.invalid.xlsx", "workbook");
    testsupport::WriteWholeFile(unknownSite + "imagenes/old.png", "png");

    const std::string notDownloaded = "[ERROR] The start page could not be downloaded: ";
    const struct {
        std::string url;
        std::string folder;
        std::string error; // how the line begins
    } rows[] = {
        {server_->Url("/missing-page/"), SiteFolder(), notDownloaded + "404 Not Found"},
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/", SiteFolder(),
         notDownloaded + "Connecting to 127.0.0.1:" + std::to_string(closedPort) + "... failed: Connection refused."},
        {untrusted.Url("/"), SiteFolder(), notDownloaded + "ERROR: The certificate of '127.0.0.1' "},
        {"http://nosuch.invalid/", unknownSite,
         notDownloaded + "Resolving nosuch.invalid (nosuch.invalid)... failed: "},
        // Downloaded, but the page of the other host is deleted and the PDF is not processed.
        {server_->Url("/go/elsewhere/"), SiteFolder(),
         "[ERROR] The start page led to another host: " + server_->OtherHostUrl("/elsewhere/")},
        {server_->Url("/download/guide/"), SiteFolder(),
         "[ERROR] The start page has a type the crawl does not process: application/pdf"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.url);
        const std::map<std::string, std::string> before = FilesBelow(row.folder);
        Crawl(row.url);
        const std::string host = row.folder.substr(SitesDir.size(), row.folder.size() - SitesDir.size() - 1);
        const std::vector<std::string> lines =
            SplitLines(testsupport::ReadWholeFile(row.folder + "$LOGS_" + host + ".txt"), "\r\n");
        std::vector<std::string> errors;
        for (const std::string& line : lines) {
            EXPECT_NE(WithoutTime(line), "[GENERATING EXCEL FILE]");
            EXPECT_FALSE(WithoutTime(line).starts_with("[EXCEL SAVED OK]")) << line;
            if (WithoutTime(line).starts_with("[ERROR] "))
                errors.push_back(WithoutTime(line));
        }
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].starts_with(row.error)) << errors[0];
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[lines.size() - 2], " ");
        EXPECT_TRUE(WithoutTime(lines.back()).starts_with("[FINISHED OPERATION] ELAPSED TIME: ")) << lines.back();
        EXPECT_EQ(FilesBelow(row.folder), before);
        EXPECT_TRUE(boxes_.empty());
        ExpectIdle();
    }
    EXPECT_EQ(FilesBelow(SiteFolder()), earlier);
}

// One page of a real crawl with images that must not be requested, an image without end,
// and a link to a page whose document name is longer than a file name may be.
TEST_F(CrawlEndToEndTest, ImagesAndLongNamesOfACrawledPage)
{
    Click(OptionBlogDesconocido);
    Click(CheckBoxPalabrasMinimo);
    ASSERT_EQ(MinWordsActive, 0);
    testsupport::TempDir files;
    const testsupport::LocalServer site(testsupport::FilesSite(files.Path()));
    ASSERT_TRUE(site.Running());
    const std::string port = std::to_string(site.Port());
    const std::string deepPath = "/" + std::string(200, 'a') + "/" + std::string(100, 'b') + ".html";
    testsupport::WriteWholeFile(files.File("up/photo.png"), "photo");
    testsupport::WriteWholeFile(files.File("up/guess.png"), "guessed");
    testsupport::WriteWholeFile(files.File(deepPath.substr(1)),
                                "<html><head><title>Deep</title></head><body><p>Deep page.</p></body></html>");
    testsupport::WriteWholeFile(files.File("index.html"),
                                "<html><head><title>Start</title></head><body><p>Start page.</p>"
                                "<p><img src=\"localhost:" +
                                    port +
                                    "/up/guess.png\"></p>"
                                    "<p><img src=\"" +
                                    site.Url("/raw/endless/10?endless.jpg") +
                                    "\"></p>"
                                    "<p><img src=\"" +
                                    site.Url("/up/photo.png") +
                                    "\"></p>"
                                    "<p><a href=\"" +
                                    deepPath + "\">deep</a></p></body></html>");

    // An image body is on disk while it arrives: the largest file the image folder shows.
    platform::SetHttpLimitsForTesting(60, 4 * 1024 * 1024);
    std::atomic<bool> crawling{true};
    std::atomic<std::uintmax_t> largest{0};
    std::thread watcher([&] {
        while (crawling) {
            std::error_code noFolder;
            for (const auto& entry : std::filesystem::directory_iterator(SiteFolder() + "imagenes", noFolder)) {
                std::error_code gone;
                const std::uintmax_t size = entry.file_size(gone);
                if (!gone && size > largest)
                    largest = size;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    Crawl(site.Url("/index.html"));
    crawling = false;
    watcher.join();
    platform::SetHttpLimitsForTesting(0, 0);

    // No request went to a guessed host; the endless image was cut off at the limit and
    // left nothing behind; the ordinary one was saved.
    EXPECT_EQ(site.CountRequests("/up/guess.png"), 0u);
    EXPECT_EQ(site.CountRequests("/raw/endless/10?endless.jpg"), 1u);
    EXPECT_GE(largest.load(), 1024u * 1024u);
    std::set<std::string> images;
    for (const auto& entry : std::filesystem::directory_iterator(SiteFolder() + "imagenes"))
        images.insert(entry.path().filename().string());
    EXPECT_EQ(images, std::set<std::string>{"photo.png"});
    const std::string start = testsupport::ReadWholeFile(SiteFolder() + "index.html");
    EXPECT_NE(start.find("localhost:" + port + "/up/guess.png"), std::string::npos) << start;
    EXPECT_NE(start.find(site.Url("/raw/endless/10?endless.jpg")), std::string::npos) << start;
    EXPECT_NE(start.find("<img src=\"./imagenes/photo.png\">"), std::string::npos) << start;

    // The deep page's document under a name that fits, in the log and in the workbook.
    const std::set<std::string> documents = Documents();
    ASSERT_EQ(documents.size(), 2u);
    const std::string deep =
        *std::find_if(documents.begin(), documents.end(), [](const std::string& name) { return name != "index.html"; });
    EXPECT_EQ(deep.size(), 255u);
    EXPECT_TRUE(deep.starts_with(std::string(200, 'a') + "-bbb")) << deep;
    EXPECT_TRUE(deep.ends_with(".html")) << deep;
    EXPECT_EQ(LoggedDocuments(LogLines()), documents);
    const testsupport::WorkbookView book = testsupport::ReadWorkbook(SiteFolder() + "127.0.0.1.xlsx");
    ASSERT_TRUE(book.read) << book.error;
    ASSERT_EQ(book.RowCount(), 3);
    const int row = book.Text(1, 4) == site.Url(deepPath) ? 1 : 2;
    EXPECT_EQ(book.Text(row, 4), site.Url(deepPath));
    EXPECT_EQ(book.Text(row, 0), "<h1>Deep</h1>");
    ExpectIdle();
}

// Requests for every host go to the given proxy while it lives (the downloader and the image
// download both honour http_proxy); no host is exempted from it.
class ProxyForAllHosts {
public:
    explicit ProxyForAllHosts(const std::string& proxy)
    {
        for (const char* name : {"http_proxy", "no_proxy", "NO_PROXY"}) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
        ::setenv("http_proxy", proxy.c_str(), 1);
    }
    ~ProxyForAllHosts()
    {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    ProxyForAllHosts(const ProxyForAllHosts&) = delete;
    ProxyForAllHosts& operator=(const ProxyForAllHosts&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

std::set<std::string> FoldersIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Hosts that are no plain names are crawled like any other, into a folder named after the
// host as typed, whose workbook is named so too: an IPv6 address without brackets, its colons
// as "-"; a name with letters outside ASCII as typed, which the downloader asks for and logs
// in its lower-case ASCII ("xn--") form, as the site itself writes its links.
TEST_F(CrawlEndToEndTest, HostsThatAreNoPlainNamesAreCrawledIntoFoldersNamedAfterThem)
{
    testsupport::LocalServerOptions ipv6 = testsupport::BlogSite(6);
    ipv6.ipv6 = true;
    testsupport::LocalServerOptions idn = testsupport::BlogSite(6);
    idn.host = "xn--bcher-kva.example"; // reached through the server as a proxy
    const struct {
        testsupport::LocalServerOptions options;
        std::string typedHost;
        std::string name; // of the folder, the log file and the workbook
    } rows[] = {
        {ipv6, "[::1]", "--1"},
        {idn,
         "B\xC3\x9C"
         "CHER.example",
         "B\xC3\x9C"
         "CHER.example"}, // capitals: "xn--bcher-kva.example" all the same
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typedHost);
        const testsupport::LocalServer site(row.options);
        if (row.options.ipv6 && !site.Running()) {
            std::cout << "skipped " << row.typedHost << ": this machine has no IPv6 loopback address\n";
            continue;
        }
        ASSERT_TRUE(site.Running());
        std::optional<ProxyForAllHosts> proxy;
        if (!row.options.host.empty())
            proxy.emplace(site.ProxyUrl());
        const std::set<std::string> foldersBefore = FoldersIn(SitesDir);
        Crawl("http://" + row.typedHost + ":" + std::to_string(site.Port()) + "/");

        const std::string folder = SitesDir + row.name + "/";
        const std::vector<std::string> lines =
            SplitLines(testsupport::ReadWholeFile(folder + "$LOGS_" + row.name + ".txt"), "\r\n");
        std::size_t added = 0;
        for (const std::string& line : lines)
            if (WithoutTime(line).starts_with("[ADDED] " + site.BaseUrl() + "/"))
                ++added;
        EXPECT_GT(added, 6u); // the site's own links were followed: the same-host test holds
        EXPECT_EQ(static_cast<std::int64_t>(added), core::CrawlJob.Added.load());
        EXPECT_GT(core::CrawlJob.Saved.load(), 0);
        EXPECT_GT(core::CrawlJob.Images.load(), 0); // images of the host were saved too
        EXPECT_TRUE(std::filesystem::is_regular_file(folder + row.name + ".xlsx"));
        ASSERT_GE(lines.size(), 5u);
        EXPECT_EQ(WithoutTime(lines[lines.size() - 3]), "[EXCEL SAVED OK] " + row.name + ".xlsx");
        std::set<std::string> foldersMade = FoldersIn(SitesDir);
        for (const std::string& name : foldersBefore)
            foldersMade.erase(name);
        EXPECT_EQ(foldersMade, std::set<std::string>{row.name});
        ExpectIdle();
    }
}

class CrawlCancelEndToEndTest : public CrawlEndToEndTest {
protected:
    int Posts() const override { return 300; }
};

TEST_F(CrawlCancelEndToEndTest, CancelAnsweredNoEndsAborted)
{
    answer_ = platform::MessageResultNo;
    ClickWhenAdded(ButtonIniciar, 5);
    Crawl(server_->Url("/"));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "ABORTED OPERATION: Do you want to process the urls found?");
    const std::vector<std::string> lines = LogLines();
    EXPECT_TRUE(WithoutTime(lines.back()).starts_with("[ABORTED OPERATION] ELAPSED TIME: ")) << lines.back();
    EXPECT_LT(core::CrawlJob.Added, 300);
    EXPECT_FALSE(std::filesystem::exists(SitesDir + "127.0.0.1/127.0.0.1.xlsx")); // no workbook after a cancel
    ExpectIdle();
}

TEST_F(CrawlCancelEndToEndTest, CancelAnsweredYesEndsFinished)
{
    answer_ = platform::MessageResultYes;
    ClickWhenAdded(ButtonIniciar, 5);
    Crawl(server_->Url("/"));
    ASSERT_EQ(boxes_.size(), 1u);
    const std::vector<std::string> lines = LogLines();
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& l) { return WithoutTime(l) == "Canceling operation..."; }),
              lines.end());
    EXPECT_TRUE(WithoutTime(lines.back()).starts_with("[FINISHED OPERATION] ELAPSED TIME: ")) << lines.back();
    ExpectIdle();
}

TEST_F(CrawlCancelEndToEndTest, StopAddingButtonEndsTheSearchWithoutAQuestion)
{
    ClickWhenAdded(ButtonCancelarParcial, 5);
    Crawl(server_->Url("/"));
    EXPECT_TRUE(boxes_.empty());
    const std::vector<std::string> lines = LogLines();
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& l) { return WithoutTime(l) == "Wget scanning Canceled..."; }),
              lines.end());
    EXPECT_TRUE(WithoutTime(lines.back()).starts_with("[FINISHED OPERATION] ")) << lines.back();
    EXPECT_LT(core::CrawlJob.Added, 300);
    ExpectIdle();
}

} // namespace
