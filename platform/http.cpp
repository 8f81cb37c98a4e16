#include "platform/http.h"

#include <cstdio>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace platform {
namespace {

constexpr const char* kUserAgent = "Mozilla/5.0 Gecko/41.0 Firefox/41.0";
constexpr long kConnectTimeoutMs = 30000;
constexpr long kMaxRedirects = 30; // a redirect loop must end

// curl_global_init is not thread-safe and must run once before any other call. It is never
// undone: the usage ping's thread may still be inside libcurl when the program ends.
bool CurlReady()
{
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    return ready;
}

struct CurlEasyDeleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Where one transfer puts what it receives.
struct Sink {
    std::string* memory = nullptr;                  // body kept here, or
    std::FILE* file = nullptr;                      // written here; neither: thrown away
    std::atomic<std::int64_t>* progress = nullptr;  // bytes so far, for pollers on other threads
    const std::atomic<bool>* cancel = nullptr;
    std::string headers;
    std::int64_t written = 0;
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* sink = static_cast<Sink*>(user);
    const std::size_t n = size * count;
    if (sink->file != nullptr) {
        if (std::fwrite(data, 1, n, sink->file) != n) {
            return 0; // makes the transfer fail with a write error
        }
    } else if (sink->memory != nullptr) {
        sink->memory->append(data, n);
    }
    sink->written += static_cast<std::int64_t>(n);
    if (sink->progress != nullptr) {
        sink->progress->store(sink->written, std::memory_order_release);
    }
    return n;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user)
{
    static_cast<Sink*>(user)->headers.append(data, size * count);
    return size * count;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* sink = static_cast<const Sink*>(user);
    return sink->cancel != nullptr && sink->cancel->load(std::memory_order_acquire) ? 1 : 0;
}

struct TransferResult {
    bool completed = false;
    long status = 0;
    std::string error;
};

TransferResult Transfer(const std::string& url, Sink& sink)
{
    TransferResult result;
    if (!CurlReady()) {
        result.error = "the HTTP library could not be initialised";
        return result;
    }
    CurlEasy curl(curl_easy_init());
    if (!curl) {
        result.error = "no HTTP handle";
        return result;
    }
    char message[CURL_ERROR_SIZE] = {};
    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, message);
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects);
    // Addresses come from downloaded pages: never let one read a local file or reach
    // another protocol, directly or through a redirect.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, 0L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L); // several threads: no SIGALRM-based resolver time-outs
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &sink);
    if (sink.cancel != nullptr) {
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnProgress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, &sink);
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    }
    const CURLcode rc = curl_easy_perform(h);
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &result.status);
    result.completed = rc == CURLE_OK;
    if (!result.completed) {
        result.error = message[0] != '\0' ? message : curl_easy_strerror(rc);
    }
    return result;
}

// The body of `url` into `path`. On failure the partly written file is deleted.
HttpFileResult TransferToFile(const std::string& url, const std::string& path, std::atomic<std::int64_t>* progress,
                              const std::atomic<bool>* cancel, std::atomic<long>* status)
{
    HttpFileResult result;
    File file(std::fopen(path.c_str(), "wbe")); // "e": not inherited by child processes
    if (!file) {
        result.error = "cannot create " + path;
        return result;
    }
    Sink sink;
    sink.file = file.get();
    sink.progress = progress;
    sink.cancel = cancel;
    TransferResult t = Transfer(url, sink);
    const bool closed = std::fclose(file.release()) == 0;
    result.status = t.status;
    result.bytes = sink.written;
    result.completed = t.completed && closed;
    result.error = t.completed && !closed ? "cannot write " + path : t.error;
    if (status != nullptr) {
        status->store(t.status, std::memory_order_release);
    }
    if (!result.completed) {
        std::remove(path.c_str());
    }
    return result;
}

} // namespace

HttpResponse HttpGet(const std::string& url, HttpBody body)
{
    HttpResponse response;
    Sink sink;
    sink.memory = body == HttpBody::Keep ? &response.body : nullptr;
    TransferResult t = Transfer(url, sink);
    response.completed = t.completed;
    response.status = t.status;
    response.headers = std::move(sink.headers);
    response.error = std::move(t.error);
    return response;
}

HttpFileResult HttpGetToFile(const std::string& url, const std::string& path)
{
    return TransferToFile(url, path, nullptr, nullptr, nullptr);
}

HttpDownload::HttpDownload(std::string url, std::string path)
    : url_(std::move(url)), path_(std::move(path)), thread_([this] { Run(); })
{
}

HttpDownload::~HttpDownload()
{
    Cancel();
    Wait();
}

void HttpDownload::Wait()
{
    if (thread_.joinable()) {
        thread_.join();
    }
}

void HttpDownload::Run()
{
    const HttpFileResult r = TransferToFile(url_, path_, &bytes_, &cancel_, &status_);
    bytes_.store(r.bytes, std::memory_order_release);
    state_.store(r.completed ? HttpDownloadState::Finished : HttpDownloadState::Failed, std::memory_order_release);
}

} // namespace platform
