#pragma once
// The program's own HTTP/HTTPS client (libcurl). Every request uses the same settings: user
// agent "Mozilla/5.0 Gecko/41.0 Firefox/41.0", redirects followed (at most 30; only http and
// https, also behind a redirect), 30,000 ms connect time-out, no overall time-out (unless a request sets one), no other
// request headers, certificate checks on. A transfer that receives nothing for 60 s fails (a
// stalled server must not hold the program), and a reply held in memory, or written by
// HttpGetInto, may not exceed 100 MiB (headers and body together). Safe to use from several
// threads at once.
#include "platform/sibling_temp_file.h"
#include "platform/thread.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace platform {

struct HttpResponse {
    bool completed = false; // a whole reply arrived; false: no connection, name not found, reply cut off
    long status = 0;        // status code of the last response (after redirects); 0 without a reply
    std::string body;       // the last response's body, bytes as received
    // The header lines of every response, in order (a redirect's own headers before those of
    // its target): each status line and header line as received, CR LF included, and the
    // blank line that ends each block.
    std::string headers;
    std::string error; // why the request did not complete; empty otherwise
};

enum class HttpBody { Keep, Discard };

// One GET request, the body kept in memory (or received and thrown away). A reply above the
// memory limit fails (completed false, body empty); a limit above 0 lowers it for this request
// (for a reply known to be small, which must not take more) and then holds for a body thrown
// away as well, so that a reply without end cannot keep the request going. A time limit above 0 ends the
// whole request after that many milliseconds, whatever the server does (for short requests
// that must not hold the program: a server that trickles a byte a second passes the stall rule).
HttpResponse HttpGet(const std::string& url, HttpBody body = HttpBody::Keep, long timeLimitMs = 0,
                     std::int64_t maxReplyBytes = 0);

namespace http_detail {
// The stall time and the reply limit above, read by each request as it starts. Only the tests'
// support changes them (a test cannot wait 60 s or send 100 MiB).
inline constexpr long DefaultStallSeconds = 60;
inline constexpr std::int64_t DefaultMaxReplyBytes = std::int64_t{100} * 1024 * 1024;
inline std::atomic<long> StallSeconds{DefaultStallSeconds};
inline std::atomic<std::int64_t> MaxReplyBytes{DefaultMaxReplyBytes};
} // namespace http_detail

struct HttpFileResult {
    bool completed = false; // as HttpResponse::completed; when false the target was not touched
    long status = 0;        // any status counts as completed: an error page is written as the file
    std::int64_t bytes = 0; // bytes written to the file
    std::string error;
};

// One GET request whose body is written to `file` as it arrives, under the size limit of a
// reply held in memory (a larger reply fails); putting the file in place is the caller's.
HttpFileResult HttpGetInto(const std::string& url, SiblingTempFile& file);

enum class HttpDownloadState { Running, Finished, Failed };

// One GET request whose body is written to `path`, carried out on a thread of its own. The body
// goes to a temporary file in the same folder, which replaces `path` only once the transfer is
// complete. The caller polls State(). Failed (no reply, reply cut off, file not writable,
// cancelled, no thread to run it on): the partial temporary file is deleted and `path` left as
// it was before the state turns to Failed. Any status code counts as Finished.
// The destructor cancels a running transfer and waits for its thread.
class HttpDownload {
public:
    // Starts the transfer at once. A body larger than `maxBytes` (above 0) fails as it reaches
    // the limit, so a reply without end never fills the disk.
    HttpDownload(std::string url, std::string path, std::int64_t maxBytes = 0);
    ~HttpDownload();
    HttpDownload(const HttpDownload&) = delete;
    HttpDownload& operator=(const HttpDownload&) = delete;

    HttpDownloadState State() const { return state_.load(std::memory_order_acquire); }
    // Bytes written so far; once Finished, the size of the file.
    std::int64_t Bytes() const { return bytes_.load(std::memory_order_acquire); }
    long Status() const { return status_.load(std::memory_order_acquire); } // 0 until a reply came
    // A running transfer stops and fails; no effect once it has ended.
    void Cancel() { cancel_.store(true, std::memory_order_release); }
    // Blocks until the transfer has ended.
    void Wait();

private:
    void Run();

    std::string url_;
    std::string path_;
    std::int64_t maxBytes_;
    std::atomic<HttpDownloadState> state_{HttpDownloadState::Running};
    std::atomic<std::int64_t> bytes_{0};
    std::atomic<long> status_{0};
    std::atomic<bool> cancel_{false};
    Thread thread_;
};

} // namespace platform
