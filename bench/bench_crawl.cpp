// Whole crawls: GNU Wget alone, then the same site through RunCrawl from the first request to
// the last document (the program's default options: WordPress type, images saved, links kept,
// at least 300 words), and, for memory, a crawl of one page just under the 60 MiB limit and
// one of ten pages whose images never end.
//
// A crawl cannot be faster than the pauses it is built with; their sum is the floor that a run
// is measured against. On the crawl thread, serially: 10 ms per record added; per page given a
// worker, the dispatcher's counters pause before it (10 ms), its 5 ms start check and its
// counters pause after the reaping (10 ms); 6 ms per log line ([OK] lines, headings, blank and
// closing lines); the final wait's pass, 100 ms per slot left (at least the last page's) and
// 310 ms after it. On the workers, ten at a time: the 10 ms final wait of each, and 310 ms at
// least per image that could not be saved. The floor is the crawl thread's pauses, or the
// workers' divided by ten when those are longer; then the workbook's: 100 ms once, 10 ms per
// document and three log lines.
//
// Environment:
//   QUORVANE_BENCH_SITE   an outside site's address: crawled instead of the local test blog
//   QUORVANE_BENCH_POSTS  posts of the local test blog (default 1000)
//   QUORVANE_BENCH_RUNS   runs of each crawl (default 3); medians are reported
//
// Then the spreadsheet export at the end of a crawl, for 1,000 documents, with and without its
// own pauses.
#include "app/url_filters.h"
#include "bench/peak_rss.h"
#include "core/crawl_job.h"
#include "core/crawl_log.h"
#include "core/language.h"
#include "core/program_state.h"
#include "crawl/crawl_params.h"
#include "crawl/crawl_run.h"
#include "crawl/downloader_args.h"
#include "crawl/downloader_run.h"
#include "export/spreadsheet_export.h"
#include "export/spreadsheet_library.h"
#include "extract/dispatcher.h"
#include "extract/page_worker.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/gui.h"
#include "platform/process.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

int EnvNumber(const char* name, int fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && std::atoi(value) > 0 ? std::atoi(value) : fallback;
}

std::string OutsideSite()
{
    const char* site = std::getenv("QUORVANE_BENCH_SITE");
    return site != nullptr ? site : "";
}

int Runs()
{
    return EnvNumber("QUORVANE_BENCH_RUNS", 3);
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 != 0 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// tests/support/test_server.py, run for the whole benchmark program.
struct TestServer {
    platform::ChildProcess process;
    std::string url; // "http://127.0.0.1:PORT/"

    explicit TestServer(std::vector<std::string> options)
    {
        const std::filesystem::path script =
            std::filesystem::path(__FILE__).parent_path().parent_path() / "tests/support/test_server.py";
        platform::ChildProcessSpec spec;
        spec.argv = {"/usr/bin/python3", script.string()};
        spec.argv.insert(spec.argv.end(), options.begin(), options.end());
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

// The site the crawl benchmarks crawl: the outside site when one is given, else the blog.
const std::string& SiteUrl()
{
    static const std::string outside = OutsideSite();
    if (!outside.empty())
        return outside;
    static TestServer blog({"--blog", "--posts", std::to_string(EnvNumber("QUORVANE_BENCH_POSTS", 1000))});
    return blog.url;
}

struct BenchFolder {
    std::string path;
    BenchFolder()
    {
        const std::string base = platform::TempDirectory() + "quorvane-bench-crawl-";
        for (std::random_device random; path.empty() || !std::filesystem::create_directory(path);)
            path = base + std::to_string(random()) + "/";
    }
    ~BenchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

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
    // A folder of this run's own: another run of the benchmark on the machine must not empty it.
    static const BenchFolder folder;
    core::ProgramDir = folder.path;
    std::filesystem::copy_file(wget, core::ProgramDir + "wget.dat");
    // The spreadsheet module, loaded as at start-up: a crawl ends with the workbook.
    std::filesystem::copy_file(platform::ProgramDirectory() + "../program/libxl.so", core::ProgramDir + "libxl.so");
    spreadsheet::LoadSpreadsheetLibrary();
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

// The options as the Start handler copies the program's defaults.
void FillCrawlJobWithDefaults()
{
    core::ResetCrawlJob();
    core::CrawlJob.SaveResults = 1;
    core::CrawlJob.AcceptedTypes = core::DefaultAcceptedTypes;
    core::CrawlJob.BlogType = "WP";
    core::CrawlJob.SaveImages = 1;
    core::CrawlJob.KeepUrls = 1;
    core::CrawlJob.MinWords = 300;
    core::CrawlJob.ExportExcel = 1;
    core::CrawlJob.LogGadget = core::LogViewGadget;
    core::CrawlJob.StatusGadgetFlag = core::StatusBarGadget;
    platform::SetGadgetText(core::LogViewGadget, "");
}

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Workers started, and the processor time their threads used.
std::atomic<std::int64_t> WorkersStarted{0};
std::atomic<std::int64_t> WorkerCpuMicroseconds{0};

void CountWorkers()
{
    WorkersStarted = 0;
    WorkerCpuMicroseconds = 0;
    extract::SetWorkerStarterForTesting([](extract::PageWorkerSlot& slot) {
        ++WorkersStarted;
        return slot.Thread.Start([&slot] {
            extract::ProcessPage(slot);
            WorkerCpuMicroseconds += static_cast<std::int64_t>(ThreadCpuSeconds() * 1e6);
        });
    });
}

// Image tags of the documents that still point elsewhere: images that could not be saved.
std::int64_t UnsavedImages(const std::string& siteDir)
{
    std::int64_t unsaved = 0;
    for (const auto& entry : std::filesystem::directory_iterator(siteDir)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".html")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        constexpr std::string_view saved = "<img src=\"./imagenes/";
        constexpr std::string_view inlined = "<img src=\"data:"; // never fetched
        for (std::size_t at = text.find("<img"); at != std::string::npos; at = text.find("<img", at + 1))
            unsaved += text.compare(at, saved.size(), saved) != 0 && text.compare(at, inlined.size(), inlined) != 0;
    }
    return unsaved;
}

double WgetAloneSeconds = 0;

void BM_WgetAlone(benchmark::State& state)
{
    PrepareProgramFolder();
    if (SiteUrl().empty()) {
        state.SkipWithError("test server did not start");
        return;
    }
    crawl::CrawlParams params;
    params.StartUrl = SiteUrl();
    params.UserAgent = crawl::CrawlUserAgent;
    params.OutputDir = core::ProgramDir + "wget-alone/";
    std::vector<double> times;
    std::size_t pages = 0;
    for (auto _ : state) {
        for (int run = 0; run < Runs(); ++run) {
            platform::CreateFolder(params.OutputDir);
            platform::DeleteListedFiles(params.OutputDir, platform::ListFilesIn(params.OutputDir));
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
            times.push_back((platform::MonotonicMs() - start) / 1000.0);
            pages = 0;
            for (std::size_t at = log.find("' saved ["); at != std::string::npos; at = log.find("' saved [", at + 1))
                ++pages;
        }
    }
    WgetAloneSeconds = Median(times);
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["wget_alone_s"] = WgetAloneSeconds;
}

// The spreadsheet export's own waits for `rows` results elements: 100 ms once and 10 ms after
// each element, and, when the status line exists, 10 ms for the header's text and 10 ms for each
// element's.
double ExportPauseFloor(std::int64_t rows)
{
    const bool status = platform::IsGadget(core::StatusGadget);
    return (status ? 0.010 : 0) + 0.100 + static_cast<double>(rows) * (status ? 0.020 : 0.010);
}

struct CrawlFigures {
    double seconds = 0, floor = 0, pagesPerSecond = 0, workerCpu = 0, processCpu = 0;
    std::int64_t added = 0, workers = 0, documents = 0, images = 0, unsaved = 0;
};

CrawlFigures RunOneCrawl(const std::string& url, bool wholePages = false)
{
    FillCrawlJobWithDefaults();
    if (wholePages) { // every page a document, as the "DESCONOCIDO" blog type without a minimum
        core::CrawlJob.BlogType = "DESCONOCIDO";
        core::CrawlJob.MinWords = 0;
    }
    CountWorkers();
    const double cpuBefore = ProcessCpuSeconds();
    const std::int64_t start = platform::MonotonicMs();
    crawl::RunCrawl(url, core::SitesDir);
    CrawlFigures f;
    f.seconds = (platform::MonotonicMs() - start) / 1000.0;
    f.processCpu = ProcessCpuSeconds() - cpuBefore;
    extract::SetWorkerStarterForTesting(nullptr);
    f.added = core::CrawlJob.Added;
    f.workers = WorkersStarted;
    f.documents = core::CrawlJob.Saved;
    f.images = core::CrawlJob.Images;
    f.unsaved = UnsavedImages(core::SiteDir);
    f.workerCpu = static_cast<double>(WorkerCpuMicroseconds.load()) / 1e6;
    const double crawlThread = static_cast<double>(f.added) * 0.010 + static_cast<double>(f.workers) * 0.025 +
                               static_cast<double>(f.documents + 4) * 0.006 + (f.workers > 0 ? 0.100 : 0) + 0.310;
    const double workers = (static_cast<double>(f.workers) * 0.010 + static_cast<double>(f.unsaved) * 0.310) / 10;
    // Then the workbook, with its blank, heading and result lines.
    const double workbook = core::CrawlJob.ExportExcel != 0 && core::CrawlJob.CancelAll == 0
                                ? ExportPauseFloor(f.documents) + 3 * 0.006
                                : 0;
    f.floor = std::max(crawlThread, workers) + workbook;
    f.pagesPerSecond = static_cast<double>(f.workers) / f.seconds;
    return f;
}

void BM_RunCrawl(benchmark::State& state)
{
    PrepareProgramFolder();
    if (SiteUrl().empty()) {
        state.SkipWithError("test server did not start");
        return;
    }
    std::vector<CrawlFigures> runs;
    for (auto _ : state)
        for (int run = 0; run < Runs(); ++run)
            runs.push_back(RunOneCrawl(SiteUrl()));
    auto median = [&runs](auto field) {
        std::vector<double> values;
        for (const CrawlFigures& f : runs)
            values.push_back(static_cast<double>(f.*field));
        return Median(values);
    };
    const double seconds = median(&CrawlFigures::seconds);
    const double floor = median(&CrawlFigures::floor);
    state.counters["pages_added"] = median(&CrawlFigures::added);
    state.counters["pages_to_workers"] = median(&CrawlFigures::workers);
    state.counters["documents"] = median(&CrawlFigures::documents);
    state.counters["images"] = median(&CrawlFigures::images);
    state.counters["images_unsaved"] = median(&CrawlFigures::unsaved);
    state.counters["runcrawl_s"] = seconds;
    state.counters["pause_floor_s"] = floor;
    state.counters["ratio_to_floor"] = seconds / floor;
    state.counters["pages_per_s"] = median(&CrawlFigures::pagesPerSecond);
    state.counters["worker_cpu_s"] = median(&CrawlFigures::workerCpu);
    state.counters["worker_cpu_ms_per_page"] =
        1000 * median(&CrawlFigures::workerCpu) / std::max(1.0, median(&CrawlFigures::workers));
    state.counters["process_cpu_s"] = median(&CrawlFigures::processCpu);
    state.counters["wget_alone_s"] = WgetAloneSeconds;
}

BENCHMARK(BM_WgetAlone)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_RunCrawl)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

double PeakResidentMiB()
{
    return static_cast<double>(PeakRssKiB()) / 1024.0;
}

// The kernel starts counting the peak anew from the present resident size.
void ResetPeakResident()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// One WordPress post of just under 60 MiB, its article made of ordinary paragraphs.
std::string HugePost(std::size_t size)
{
    const std::string head =
        "<!DOCTYPE html><html><head><title>Huge | Blog</title><link rel=\"stylesheet\" "
        "href=\"/wp-content/themes/t/style.css\"></head><body><article><h1 class=\"post "
        "entry-title\" itemprop=\"headline\">Huge</h1><div class=\"post entry-content\" >";
    const std::string tail = "</div><!-- end of .post-entry --></article></body></html>";
    // No links: the downloader would follow each of them.
    const std::string paragraph =
        "<p>Small <strong>quiet</strong> river by the old bridge, where the café "
        "opens early and the señora waits.</p>\n";
    std::string page = head;
    page.reserve(size);
    while (page.size() + paragraph.size() + tail.size() <= size)
        page += paragraph;
    page.append(size - page.size() - tail.size(), ' ');
    return page + tail;
}

void BM_CrawlOfA60MiBPage(benchmark::State& state)
{
    PrepareProgramFolder();
    static const std::string folder = core::ProgramDir + "huge-site/";
    std::filesystem::create_directories(folder);
    platform::WriteTextFile(folder + "huge.html", HugePost(62914559));
    static TestServer server({"--files", folder});
    if (server.url.empty()) {
        state.SkipWithError("test server did not start");
        return;
    }
    std::vector<double> before, peaks, times;
    std::int64_t documents = 0;
    for (auto _ : state) {
        for (int run = 0; run < Runs(); ++run) {
            ResetPeakResident();
            before.push_back(PeakResidentMiB());
            const CrawlFigures f = RunOneCrawl(server.url + "huge.html");
            peaks.push_back(PeakResidentMiB());
            times.push_back(f.seconds);
            documents = f.documents;
        }
    }
    state.counters["documents"] = static_cast<double>(documents);
    state.counters["resident_before_mib"] = Median(before);
    state.counters["peak_resident_mib"] = Median(peaks);
    state.counters["runcrawl_s"] = Median(times);
}

BENCHMARK(BM_CrawlOfA60MiBPage)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// Ten pages, each showing an image that never ends: ten workers fetch one each at the same
// time, every one up to the reply limit (100 MiB), and no image is saved. The peak resident
// memory of the process, which must not grow with the images.
void BM_CrawlOfTenEndlessImages(benchmark::State& state)
{
    PrepareProgramFolder();
    static const std::string folder = core::ProgramDir + "endless-site/";
    std::filesystem::create_directories(folder);
    static TestServer server({"--files", folder});
    if (server.url.empty()) {
        state.SkipWithError("test server did not start");
        return;
    }
    std::string links;
    for (int page = 0; page < 10; ++page) {
        const std::string name = "page-" + std::to_string(page) + ".html";
        links += "<a href=\"" + name + "\">" + name + "</a> ";
        platform::WriteTextFile(folder + name, "<html><head><title>Page " + std::to_string(page) +
                                                   "</title></head><body><p>A page.</p><img src=\"" + server.url +
                                                   "raw/endless/0?endless-" + std::to_string(page) +
                                                   ".jpg\"></body></html>");
    }
    platform::WriteTextFile(folder + "index.html",
                            "<html><head><title>Pages</title></head><body><p>" + links + "</p></body></html>");
    std::vector<double> before, peaks, times;
    std::int64_t documents = 0, images = 0;
    for (auto _ : state) {
        for (int run = 0; run < Runs(); ++run) {
            ResetPeakResident();
            before.push_back(PeakResidentMiB());
            const CrawlFigures f = RunOneCrawl(server.url + "index.html", true);
            peaks.push_back(PeakResidentMiB());
            times.push_back(f.seconds);
            documents = f.documents;
            images = f.images;
        }
    }
    state.counters["documents"] = static_cast<double>(documents);
    state.counters["images"] = static_cast<double>(images);
    state.counters["resident_before_mib"] = Median(before);
    state.counters["peak_resident_mib"] = Median(peaks);
    state.counters["runcrawl_s"] = Median(times);
}

BENCHMARK(BM_CrawlOfTenEndlessImages)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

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

namespace {

constexpr int ExportRows = 1000;

// A site folder with ExportRows documents of some 1,000 words each and their results
// elements, the status line, and the spreadsheet module loaded from the program folder.
void PrepareExport()
{
    PrepareProgramFolder();
    static bool ready = false;
    if (ready)
        return;
    ready = true;
    platform::TextGadget(core::StatusGadget, 420, 0, 380, 20, "", platform::TextLeft);
    core::SiteDir = core::SitesDir + "127.0.0.1/";
    std::filesystem::create_directories(core::SiteDir);
    std::string paragraph = "<p>";
    for (int word = 0; word < 100; ++word)
        paragraph += "word" + std::to_string(word % 17) + (word % 9 == 8 ? "'s " : " ");
    paragraph += "</p>\n";
    core::ResetCrawlJob();
    for (int i = 0; i < ExportRows; ++i) {
        const std::string name = "2019-05-post-" + std::to_string(i) + ".html";
        std::string text = "<h1>Post number " + std::to_string(i) + "</h1>\n";
        for (int p = 0; p < 10; ++p) // every article its own, as on a real site
            text += "<p>Section " + std::to_string(i) + "." + std::to_string(p) + "</p>\n" + paragraph;
        platform::WriteTextFile(core::SiteDir + name, text);
        core::STRDatosURL element;
        element.Url = "http://127.0.0.1/2019/05/post-" + std::to_string(i) + "/";
        element.ArchivoHTML = name;
        element.Imagenes = "./imagenes/a-" + std::to_string(i) + ".jpg\n./imagenes/b-" + std::to_string(i) + ".jpg\n";
        core::CrawlJob.Results.push_back(element);
    }
}

double ExportSeconds(bool withPauses)
{
    // Without a log view the export's waits return at once.
    core::CrawlJob.LogGadget = withPauses ? core::LogViewGadget : 0;
    const std::int64_t start = platform::MonotonicMs();
    const std::string line = spreadsheet::ExportToSpreadsheet(core::SiteDir, "http://127.0.0.1/", core::StatusGadget);
    const double seconds = (platform::MonotonicMs() - start) / 1000.0;
    if (line != "[EXCEL SAVED OK] 127.0.0.1.xlsx")
        return -1;
    return seconds;
}

// The export of ExportRows rows as a crawl runs it. Its own waits (10 ms for the header, 100 ms
// once, then 10 ms for the status line and 10 ms after each row) set a floor under it.
void BM_ExportSpreadsheet(benchmark::State& state)
{
    PrepareExport();
    double best = 0;
    for (auto _ : state) {
        const double seconds = ExportSeconds(true);
        if (seconds < 0) {
            state.SkipWithError("the export failed");
            return;
        }
        best = best == 0 ? seconds : std::min(best, seconds);
    }
    const double floor = ExportPauseFloor(ExportRows);
    state.counters["rows"] = ExportRows;
    state.counters["export_s"] = best;
    state.counters["pause_floor_s"] = floor;
    state.counters["beyond_floor_s"] = best - floor;
    state.counters["workbook_MiB"] =
        static_cast<double>(platform::FileSize(core::SiteDir + "127.0.0.1.xlsx")) / (1024.0 * 1024.0);
}

// The same without the waits: reading the documents back, counting their words and writing the
// workbook.
void BM_ExportSpreadsheetWork(benchmark::State& state)
{
    PrepareExport();
    for (auto _ : state)
        if (ExportSeconds(false) < 0) {
            state.SkipWithError("the export failed");
            return;
        }
    state.counters["rows"] = ExportRows;
}

BENCHMARK(BM_ExportSpreadsheet)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_ExportSpreadsheetWork)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
