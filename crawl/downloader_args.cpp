/*
 * Builds the downloader's argument vectors for the main pass and the per-URL link-check pass. Both
 * share one tail, which adds the tag filter, the header, the optional output folder, a PCRE reject
 * pattern and log-to-stdout options. The reject pattern wraps the caller's URL filter text between
 * a fixed head and tail.
 */
#include "crawl/downloader_args.h"

namespace crawl {

namespace {

// Opens an alternation. For example, BuildRejectPattern("login") yields
// ^(.(.*\.(js|…|gzip)$)|login).*$, which rejects a URL ending in a listed extension or starting
// with "login".
constexpr const char* RejectHead =
    "^(.(.*\\.(js|css|txt|ico|jpg|gif|png|jpeg|tiff|tif|bmp|ico|mp3|mp4|pdf|tgz|flv|avi|mpeg|iso|zip|rar|exe|7zip|gz|"
    "gzip)$)|";
constexpr const char* RejectTail = ").*$";

// The arguments that both passes give after the URL and -nd (the user agent only in the main
// pass).
void AppendCommonTail(std::vector<std::string>& args, const CrawlParams& params, const char* userAgent,
                      std::string_view urlFilterPattern)
{
    args.emplace_back("--ignore-tags=img,link,script");
    args.emplace_back("--header=Accept: text / html");
    if (userAgent)
        args.emplace_back(std::string("--user-agent=") + userAgent);
    // -P is given only when an output folder is set.
    if (!params.OutputDir.empty()) {
        args.emplace_back("-P");
        args.emplace_back(params.OutputDir);
    }
    args.emplace_back("--reject-regex");
    args.emplace_back(BuildRejectPattern(urlFilterPattern));
    args.emplace_back("--regex-type");
    args.emplace_back("pcre");
    // "-o -" sends the downloader's log to standard output, where it is read.
    args.emplace_back("-o");
    args.emplace_back("-");
    args.emplace_back("--unlink");
}

} // namespace

std::string BuildRejectPattern(std::string_view urlFilterPattern)
{
    std::string r = RejectHead;
    r += urlFilterPattern;
    r += RejectTail;
    return r;
}

std::vector<std::string> BuildMainPassArguments(const CrawlParams& params, std::string_view urlFilterPattern)
{
    // For example, MaxDepth 3 gives "-l3".
    std::vector<std::string> args{"-p", "-r", "-l" + std::to_string(params.MaxDepth)};
    if (params.KeepBaseUrl == 1)
        args.emplace_back("--no-parent");
    args.push_back(params.StartUrl);
    args.emplace_back("-nd");
    // c_str() is never null, so the main pass always carries a --user-agent argument, even when
    // UserAgent is empty.
    AppendCommonTail(args, params, params.UserAgent.c_str(), urlFilterPattern);
    return args;
}

std::vector<std::string> BuildLinkCheckArguments(const CrawlParams& params, std::string_view url,
                                                 std::string_view urlFilterPattern)
{
    // Depth is fixed at 1 and the log is non-verbose, whatever MaxDepth is.
    std::vector<std::string> args{"-p", "-r", "-l1", "-nd", "-nv", std::string(url)};
    // nullptr leaves the user agent out of this pass.
    AppendCommonTail(args, params, nullptr, urlFilterPattern);
    return args;
}

} // namespace crawl
