#pragma once
// A local HTTP server for tests: tests/support/test_server.py run by /usr/bin/python3 on
// 127.0.0.1, on a free port chosen at run time. The routes are documented at the top of
// the script. The server is started by the constructor and killed by the destructor.
//
//   testsupport::LocalServer server(testsupport::BlogSite(50));
//   ASSERT_TRUE(server.Running());
//   std::string start = server.Url("/");                  // "http://127.0.0.1:PORT/"
//   EXPECT_EQ(server.CountRequests("/robots.txt"), 1u);
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testsupport {

struct LocalServerOptions {
    bool blog = false;      // serve the generated test blog at "/"
    int posts = 0;          // number of blog posts; 0: the script's default (300)
    int seed = 0;           // seed of the blog's text; 0: the script's default
    std::string filesDir{}; // serve the files below this folder (the maker's site); empty: none
    bool tls = false;       // HTTPS with a self-signed certificate that no client trusts
    std::string reason{};   // reason phrase of /raw/reason/'s status line; empty: "OK"
    bool ipv6 = false;      // listen on ::1: BaseUrl() is "http://[::1]:PORT"
    // The blog's own host name, which BaseUrl() then names; it resolves nowhere, so a client
    // reaches it through ProxyUrl(). Empty: the address the server listens on.
    std::string host{};
    // A site that has stopped, for every path outside /raw/: "stall" (never answers) or "drip"
    // (a byte a second); empty: none.
    std::string misbehave{};
};

inline LocalServerOptions BlogSite(int posts = 0, int seed = 0)
{
    LocalServerOptions o;
    o.blog = true;
    o.posts = posts;
    o.seed = seed;
    return o;
}

inline LocalServerOptions FilesSite(std::string folder)
{
    LocalServerOptions o;
    o.filesDir = std::move(folder);
    return o;
}

// One line of the server's request log.
struct LoggedRequest {
    std::string method; // "GET", "HEAD"
    std::string target; // as sent: path and query, percent-encoding kept
    std::string host;   // the Host header: "127.0.0.1:PORT" or "localhost:PORT"
};

class LocalServer {
public:
    explicit LocalServer(const LocalServerOptions& options = {});
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    bool Running() const { return port_ > 0; }
    int Port() const { return port_; }
    // "http://127.0.0.1:PORT" ("https://" with tls, "[::1]" for the host with ipv6, the host
    // option's name when given), no trailing "/"
    std::string BaseUrl() const;
    // The server as an HTTP proxy, for http_proxy: "http://127.0.0.1:PORT" ("[::1]" with ipv6).
    std::string ProxyUrl() const;
    std::string Url(std::string_view path) const; // BaseUrl() + path; path begins with "/"
    // The same server under another host name ("http://localhost:PORT" + path).
    std::string OtherHostUrl(std::string_view path) const;

    // Every request received so far, in order of arrival. A request is logged before its
    // reply is sent, so a request whose reply the test has seen is always in the list.
    std::vector<LoggedRequest> Requests() const;
    std::size_t CountRequests(std::string_view target) const;
    void ClearRequests();

private:
    int pid_ = -1; // the server process
    int port_ = 0;
    std::string scheme_ = "http";
    std::string host_ = "127.0.0.1";
    std::string listenHost_ = "127.0.0.1";
    std::string logPath_;
};

} // namespace testsupport
