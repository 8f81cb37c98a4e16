#include "platform/http.h"

#include "platform/sibling_temp_file.h"

#include <algorithm>
#include <cstdio>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace platform {
namespace {

constexpr const char* kUserAgent = "Mozilla/5.0 Gecko/41.0 Firefox/41.0";
constexpr long kConnectTimeoutMs = 30000;
constexpr long kMaxRedirects = 30; // a redirect loop must end
using http_detail::MaxReplyBytes;
using http_detail::StallSeconds;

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

// Where one transfer puts what it receives.
struct Sink {
    std::string* memory = nullptr;                 // body kept here, or
    SiblingTempFile* file = nullptr;               // written here; neither: thrown away
    std::atomic<std::int64_t>* progress = nullptr; // bytes so far, for pollers on other threads
    const std::atomic<bool>* cancel = nullptr;
    std::string headers;
    std::int64_t written = 0;
    std::int64_t memoryLimit = 0; // bytes of headers and kept body allowed in memory
    bool limitFile = false;       // the body written to the file counts against that limit too
    std::int64_t bodyLimit = 0;   // above 0: the most body bytes taken, kept or not
    bool tooLarge = false;
};

// Counts bytes about to be held; false (and the transfer fails) above the limit.
bool MayHold(Sink& sink, std::size_t more)
{
    std::int64_t held = static_cast<std::int64_t>(sink.headers.size());
    if (sink.memory != nullptr) {
        held += static_cast<std::int64_t>(sink.memory->size());
    } else if (sink.limitFile) {
        held += sink.written;
    }
    if (held + static_cast<std::int64_t>(more) > sink.memoryLimit) {
        sink.tooLarge = true;
        return false;
    }
    return true;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* sink = static_cast<Sink*>(user);
    const std::size_t n = size * count;
    if (sink->bodyLimit > 0 && sink->written + static_cast<std::int64_t>(n) > sink->bodyLimit) {
        sink->tooLarge = true;
        return 0;
    }
    if (sink->file != nullptr) {
        if ((sink->limitFile && !MayHold(*sink, n)) || !sink->file->Write(std::string_view(data, n))) {
            return 0; // makes the transfer fail with a write error
        }
    } else if (sink->memory != nullptr) {
        if (!MayHold(*sink, n)) {
            return 0;
        }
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
    auto* sink = static_cast<Sink*>(user);
    const std::size_t n = size * count;
    if (!MayHold(*sink, n)) {
        return 0;
    }
    sink->headers.append(data, n);
    return n;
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

TransferResult Transfer(const std::string& url, Sink& sink, long timeLimitMs = 0, std::int64_t maxReplyBytes = 0)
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
    sink.memoryLimit = maxReplyBytes > 0 ? std::min(maxReplyBytes, MaxReplyBytes.load()) : MaxReplyBytes.load();
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, message);
    curl_easy_setopt(h, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, timeLimitMs > 0 ? timeLimitMs : 0L);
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
    // The settings that keep a hostile address or server in check: a request goes out only
    // when every one of them took. Addresses come from downloaded pages: never let one read a
    // local file or reach another protocol, directly or through a redirect.
    const bool guarded = curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
                         curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
                         curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
                         curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
                         curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs) == CURLE_OK &&
                         // Less than one byte a second for the whole stall time: the server has stopped.
                         curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK &&
                         curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, StallSeconds.load()) == CURLE_OK &&
                         curl_easy_setopt(h, CURLOPT_URL, url.c_str()) == CURLE_OK;
    if (!guarded) {
        result.error = "the HTTP request could not be set up";
        return result;
    }
    const CURLcode rc = curl_easy_perform(h);
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &result.status);
    result.completed = rc == CURLE_OK;
    if (sink.tooLarge) {
        result.error = "the reply is larger than " + std::to_string(sink.memoryLimit) + " bytes";
    } else if (!result.completed) {
        result.error = message[0] != '\0' ? message : curl_easy_strerror(rc);
    }
    return result;
}

// The body of `url` into `path`, through a temporary file; on failure `path` is untouched.
HttpFileResult TransferToFile(const std::string& url, const std::string& path, std::int64_t maxBytes,
                              std::atomic<std::int64_t>* progress, const std::atomic<bool>* cancel,
                              std::atomic<long>* status)
{
    HttpFileResult result;
    SiblingTempFile part(path);
    if (!part.Valid()) {
        result.error = "cannot create " + path;
        return result;
    }
    Sink sink;
    sink.file = &part;
    sink.bodyLimit = maxBytes;
    sink.progress = progress;
    sink.cancel = cancel;
    TransferResult t = Transfer(url, sink);
    result.status = t.status;
    result.bytes = sink.written;
    if (status != nullptr) {
        status->store(t.status, std::memory_order_release);
    }
    if (!t.completed) {
        result.error = t.error;
        return result;
    }
    result.completed = part.ReplaceTarget();
    if (!result.completed) {
        result.error = "cannot write " + path;
    }
    return result;
}

} // namespace

HttpResponse HttpGet(const std::string& url, HttpBody body, long timeLimitMs, std::int64_t maxReplyBytes)
{
    HttpResponse response;
    Sink sink;
    sink.memory = body == HttpBody::Keep ? &response.body : nullptr;
    if (body == HttpBody::Discard)
        sink.bodyLimit = maxReplyBytes;
    TransferResult t = Transfer(url, sink, timeLimitMs, maxReplyBytes);
    if (sink.tooLarge) {
        response.body = std::string(); // the memory goes back at once
    }
    response.completed = t.completed;
    response.status = t.status;
    response.headers = std::move(sink.headers);
    response.error = std::move(t.error);
    return response;
}

HttpFileResult HttpGetInto(const std::string& url, SiblingTempFile& file)
{
    HttpFileResult result;
    Sink sink;
    sink.file = &file;
    sink.limitFile = true;
    TransferResult t = Transfer(url, sink);
    result.completed = t.completed;
    result.status = t.status;
    result.bytes = sink.written;
    result.error = std::move(t.error);
    return result;
}

HttpDownload::HttpDownload(std::string url, std::string path, std::int64_t maxBytes)
    : url_(std::move(url)), path_(std::move(path)), maxBytes_(maxBytes)
{
    if (!thread_.Start([this] { Run(); })) {
        state_.store(HttpDownloadState::Failed, std::memory_order_release);
    }
}

HttpDownload::~HttpDownload()
{
    Cancel();
    Wait();
}

void HttpDownload::Wait()
{
    thread_.Wait();
}

void HttpDownload::Run()
{
    const HttpFileResult r = TransferToFile(url_, path_, maxBytes_, &bytes_, &cancel_, &status_);
    bytes_.store(r.bytes, std::memory_order_release);
    state_.store(r.completed ? HttpDownloadState::Finished : HttpDownloadState::Failed, std::memory_order_release);
}

} // namespace platform
