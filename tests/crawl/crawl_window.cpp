/*
 * Sets up a hidden window with the gadgets the Start handler and the crawl read, resets program
 * state and settings, and hooks message boxes and page-worker starts so a test can inspect them
 * afterwards. StartWith types a URL into field 5 and runs the Start handler. WhenDuringCrawl
 * starts one helper thread that polls a condition and hands an action to the GUI thread. TearDown
 * stops that helper first, pumping window events until it reports done, then removes both hooks
 * and closes the window before the program folder goes.
 */
#include "crawl_window.h"

#include "app/start_scrape.h"
#include "app/url_filters.h"
#include "core/crawl_job.h"
#include "core/language.h"
#include "core/program_state.h"
#include "core/settings_vars.h"
#include "extract/dispatcher.h"
#include "platform/gui.h"
#include "tests/support/gui_testing/gui_testing.h"

#include <chrono>
#include <filesystem>

namespace crawl_test {

void CrawlWindowTest::SetUp()
{
    ProgramDirTest::SetUp();
    CopyWget();
    // Site folders go under Sites/, the same relative path that SiteFolder and LogFileText read
    // back.
    core::SitesDir = core::ProgramDir + "Sites/";
    core::CreateMessages();
    core::LoadLanguage("english");
    core::SetDefaultSettings();
    core::ExportExcel = 0;
    app::LoadUrlFilters(1);
    app::BuildUrlFilterRegex();
    core::ResetCrawlJob();

    using namespace platform;
    // The window stays invisible while its gadgets are built and is shown at the end; a failed
    // ASSERT ends SetUp before any gadget exists.
    ASSERT_NE(OpenWindow(1, 0, 0, 800, 600, "crawl test", WindowNormal | WindowInvisible), 0u);
    ContainerGadget(2, 0, 0, 800, 60, ContainerBorderless);
    StringGadget(5, 5, 5, 500, 20, "");
    CheckBoxGadget(6, 5, 30, 100, 20, "keep base");
    CheckBoxGadget(7, 110, 30, 100, 20, "check outside");
    SpinGadget(9, 220, 30, 60, 20, 0, 99999);
    CloseGadgetList();
    TextGadget(22, 5, 70, 300, 20, "", TextLeft);
    TextGadget(23, 310, 70, 300, 20, "", TextLeft);
    ComboBoxGadget(29, 5, 100, 100, 20);
    for (const char* item : {"50", "100", "150", "300", "500"})
        AddGadgetItem(29, -1, item);
    ButtonGadget(40, 5, 130, 100, 30, "Start", ButtonSingleLine);
    ButtonGadget(41, 110, 130, 200, 30, "", ButtonSingleLine);
    // Button 41 starts hidden and disabled.
    HideGadget(41, true);
    DisableGadget(41, true);
    EditorGadget(43, 5, 170, 790, 420, EditorReadOnly);
    HideWindow(1, false);

    // Each box the code asks for is recorded and answered with boxAnswer_ (0 unless a test sets
    // it) in place of a user's click.
    SetMessageBoxAutoAnswer([this](const std::string& title, const std::string& text, unsigned flags) {
        boxes_.push_back({title, text, flags});
        return boxAnswer_;
    });
    // Called on the crawl thread; read once the crawl has ended.
    extract::SetWorkerStarterForTesting([this](extract::PageWorkerSlot& slot) {
        handedOver_.push_back(slot.Url);
        // The path is recorded only if the file exists when the worker starts, otherwise "", whose
        // filename in HandedOverFileNames is also "".
        handedOverFiles_.push_back(std::filesystem::is_regular_file(slot.TempFile) ? slot.TempFile : "");
        // The real worker still starts, so the crawl goes on as it would without the hook.
        return extract::StartPageWorker(slot);
    });
}

void CrawlWindowTest::TearDown()
{
    // helperDone_ starts true, so without a helper the loop below is skipped.
    stopHelper_ = true;
    // The helper may be waiting for the GUI thread to run its action.
    while (!helperDone_)
        platform::WindowEvent();
    if (helper_.joinable())
        helper_.join();
    extract::SetWorkerStarterForTesting(nullptr);
    platform::SetMessageBoxAutoAnswer(nullptr);
    platform::CloseWindow(1);
    core::ResetCrawlJob();
    ProgramDirTest::TearDown();
}

void CrawlWindowTest::StartWith(const std::string& url)
{
    platform::SetGadgetText(5, url);
    app::StartScrape();
}

void CrawlWindowTest::WhenDuringCrawl(std::function<bool()> ready, std::function<void()> act)
{
    // Cleared before the thread starts, so a TearDown that comes first still waits for it. Only
    // one helper per test: assigning to helper_ while it is still joinable would call
    // std::terminate.
    helperDone_ = false;
    helper_ = std::thread([this, ready = std::move(ready), act = std::move(act)] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // On stop or after 60 s the action never runs, but helperDone_ is still set so TearDown
        // can finish.
        while (!stopHelper_ && std::chrono::steady_clock::now() < deadline) {
            if (ready()) {
                // The loop breaks right after, so act runs at most once.
                platform::RunOnGuiThread(act);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        helperDone_ = true;
    });
}

std::string CrawlWindowTest::LogFileText(const std::string& host) const
{
    return ReadFile("Sites/" + host + "/$LOGS_" + host + ".txt");
}

std::vector<std::string> CrawlWindowTest::Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // CR LF counts as one break and a lone CR or LF as one each: "a\r\nb\rc\n" gives
    // {"a","b","c"}, with no empty line after the final break, while "a\n\nb" keeps the empty
    // middle line.
    for (std::size_t end; (end = text.find_first_of("\r\n", start)) != std::string::npos;) {
        lines.push_back(text.substr(start, end - start));
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

} // namespace crawl_test
