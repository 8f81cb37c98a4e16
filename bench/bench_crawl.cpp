// A crawl of the local test blog (600 posts, some 670 pages) by GNU Wget alone, and the same
// crawl through RunCrawl with the log view, the counters and the log file. The crawl's own
// pauses (10 ms per page added, 6 ms per ordinary log line, the final 200 ms pass) set a floor
// under RunCrawl's time; the run is reported against the larger of that floor and wget alone.
#include "app/url_filters.h"
#include "core/crawl_job.h"
#include "core/crawl_log.h"
#include "core/language.h"
#include "core/program_state.h"
#include "crawl/crawl_params.h"
#include "crawl/crawl_run.h"
#include "crawl/downloader_args.h"
#include "crawl/downloader_run.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/gui.h"
#include "platform/process.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int Posts = 600;

// The test blog served by tests/support/test_server.py for the whole benchmark run.
struct BlogServer {
    platform::ChildProcess process;
    std::string url;

    BlogServer()
    {
        const std::filesystem::path script =
            std::filesystem::path(__FILE__).parent_path().parent_path() / "tests/support/test_server.py";
        platform::ChildProcessSpec spec;
        spec.argv = {"/usr/bin/python3", script.string(), "--blog", "--posts", std::to_string(Posts)};
        if (!process.Start(spec))
            return;
        std::string line;
        while (line.find('\n') == std::string::npos) {
            const std::string bytes = process.ReadBlocking(64);
            if (bytes.empty())
                return;
            line += bytes;
        }
        url = "http://127.0.0.1:" + line.substr(0, line.find('\n')) + "/";
    }
};

BlogServer& Server()
{
    static BlogServer server;
    return server;
}

// A program folder of its own with a copy of the downloader, and the main window's controls
// that the crawl writes to.
void PrepareProgramFolder()
{
    static bool ready = false;
    if (ready)
        return;
    ready = true;
    static int argc = 1;
    static char name[] = "quorvane_bench";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::InitGuiRuntime(argc, argv);

    // The bench runs from build/bench/; the build puts the downloader into build/program/.
    const std::string wget = platform::ProgramDirectory() + "../program/wget.dat";
    core::ProgramDir = platform::TempDirectory() + "quorvane-bench-crawl/";
    std::filesystem::remove_all(core::ProgramDir);
    std::filesystem::create_directories(core::ProgramDir);
    std::filesystem::copy_file(wget, core::ProgramDir + "wget.dat");
    core::SitesDir = core::ProgramDir + "Sites/";
    core::CreateMessages();
    core::LoadLanguage("english");
    app::LoadUrlFilters(1);
    app::BuildUrlFilterRegex();

    platform::OpenWindow(1, 0, 0, 800, 600, "bench", platform::WindowNormal);
    platform::TextGadget(core::CountersGadget, 0, 0, 400, 20, "", platform::TextLeft);
    platform::ButtonGadget(core::StartGadget, 0, 30, 100, 30, "Cancel", platform::ButtonSingleLine);
    platform::ButtonGadget(core::StopNewGadget, 110, 30, 100, 30, "", platform::ButtonSingleLine);
    platform::EditorGadget(core::LogViewGadget, 0, 70, 800, 520, platform::EditorReadOnly);
}

double WgetAloneSeconds = 0;

void BM_WgetAlone(benchmark::State& state)
{
    PrepareProgramFolder();
    if (Server().url.empty()) {
        state.SkipWithError("test server did not start");
        return;
    }
    crawl::CrawlParams params;
    params.StartUrl = Server().url;
    params.UserAgent = crawl::CrawlUserAgent;
    params.OutputDir = core::ProgramDir + "wget-alone/";
    std::size_t pages = 0;
    for (auto _ : state) {
        platform::CreateFolder(params.OutputDir);
        platform::DeleteFilesIn(params.OutputDir);
        const std::int64_t start = platform::MonotonicMs();
        platform::ChildProcessSpec spec;
        spec.argv = crawl::BuildMainPassArguments(params, core::UrlFilterText);
        spec.argv.insert(spec.argv.begin(), crawl::DownloaderPath());
        spec.setEnvironment = {{"LC_ALL", "C"}};
        platform::ChildProcess wget;
        wget.Start(spec);
        std::string log;
        for (std::string bytes; !(bytes = wget.ReadBlocking(65536)).empty();)
            log += bytes;
        wget.Wait();
        const double seconds = (platform::MonotonicMs() - start) / 1000.0;
        WgetAloneSeconds = WgetAloneSeconds == 0 ? seconds : std::min(WgetAloneSeconds, seconds);
        pages = 0;
        for (std::size_t at = log.find("' saved ["); at != std::string::npos; at = log.find("' saved [", at + 1))
            ++pages;
    }
    state.counters["pages"] = static_cast<double>(pages);
}

void BM_RunCrawl(benchmark::State& state)
{
    PrepareProgramFolder();
    if (Server().url.empty()) {
        state.SkipWithError("test server did not start");
        return;
    }
    double best = 0;
    for (auto _ : state) {
        core::ResetCrawlJob();
        core::CrawlJob.SaveResults = 1;
        core::CrawlJob.AcceptedTypes = core::DefaultAcceptedTypes;
        core::CrawlJob.LogGadget = core::LogViewGadget;
        core::CrawlJob.StatusGadgetFlag = core::StatusBarGadget;
        platform::SetGadgetText(core::LogViewGadget, "");
        const std::int64_t start = platform::MonotonicMs();
        crawl::RunCrawl(Server().url, core::SitesDir);
        const double seconds = (platform::MonotonicMs() - start) / 1000.0;
        best = best == 0 ? seconds : std::min(best, seconds);
    }
    const double added = static_cast<double>(core::CrawlJob.Added);
    // Per page added 10 ms; the heading, blank and closing lines 6 ms each; the final pass.
    const double floor = added * 0.010 + 4 * 0.006 + 0.210;
    state.counters["pages_added"] = added;
    state.counters["wget_alone_s"] = WgetAloneSeconds;
    state.counters["pause_floor_s"] = floor;
    state.counters["runcrawl_s"] = best;
    state.counters["ratio_to_wget"] = WgetAloneSeconds > 0 ? best / WgetAloneSeconds : 0;
    state.counters["ratio_to_bound"] = best / std::max(WgetAloneSeconds, floor);
}

BENCHMARK(BM_WgetAlone)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RunCrawl)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

} // namespace

namespace {

// One log line put on top of a log view that already holds `state.range(0)` lines: the cost
// must not grow with the length of the log.
void BM_WriteLogOnLongView(benchmark::State& state)
{
    PrepareProgramFolder();
    core::ResetCrawlJob();
    core::CrawlJob.LogGadget = core::LogViewGadget;
    std::string text;
    for (std::int64_t i = 0; i < state.range(0); ++i)
        text += "[12:00:00]: [ADDED] http://127.0.0.1/2019/01/a-post-" + std::to_string(i) + "/, [TEMPFILE]/x\r";
    platform::SetGadgetText(core::LogViewGadget, text);
    for (auto _ : state)
        core::WriteLog("[ADDED] http://127.0.0.1/2019/01/one-more-post/, [TEMPFILE]/x", true, true, true);
    core::ResetCrawlJob();
}

BENCHMARK(BM_WriteLogOnLongView)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
