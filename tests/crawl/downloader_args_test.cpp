// The downloader's argument lists of the main pass and the link-check pass.
#include "crawl/downloader_args.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The URL filter pattern handed to each builder.
const std::string Filter = R"(.*(\?q=|\.js))";
// BuildRejectPattern must turn Filter into this: a list of file endings and the filter as two
// alternatives, anchored by ^ and .*$.
const std::string Reject =
    R"(^(.(.*\.(js|css|txt|ico|jpg|gif|png|jpeg|tiff|tif|bmp|ico|mp3|mp4|pdf|tgz|flv|avi|mpeg|iso|zip|rar|exe|7zip|gz|gzip)$)|.*(\?q=|\.js)).*$)";
// The expected text of crawl::CrawlUserAgent, which Params stores in UserAgent.
const std::string Agent =
    "Mozilla/5.0 (Windows NT 10.0; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/51.0.2704.103 Safari/537.36";

// The start URL holds a space, which must reach the list as one argument, unchanged.
crawl::CrawlParams Params(std::int64_t depth, std::int8_t keepBase, const std::string& outputDir)
{
    crawl::CrawlParams p;
    p.StartUrl = "https://myblog/a b/";
    p.MaxDepth = depth;
    p.KeepBaseUrl = keepBase;
    p.UserAgent = crawl::CrawlUserAgent;
    p.OutputDir = outputDir;
    return p;
}

// The arguments that end every list; the user agent appears only in the main pass, and -P only
// when the output folder is non-empty.
std::vector<std::string> Tail(bool withAgent, bool withOutput)
{
    std::vector<std::string> t{"--ignore-tags=img,link,script", "--header=Accept: text / html"};
    if (withAgent)
        t.push_back("--user-agent=" + Agent);
    if (withOutput) {
        t.push_back("-P");
        t.push_back("/q/Sites/myblog/");
    }
    for (const std::string& a : {std::string("--reject-regex"), Reject, std::string("--regex-type"),
                                 std::string("pcre"), std::string("-o"), std::string("-"), std::string("--unlink")})
        t.push_back(a);
    return t;
}

std::vector<std::string> Join(std::vector<std::string> head, const std::vector<std::string>& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

TEST(DownloaderArguments, RejectPatternWrapsTheFilterPattern)
{
    EXPECT_EQ(crawl::BuildRejectPattern(Filter), Reject);
}

TEST(DownloaderArguments, MainPass)
{
    // MaxDepth becomes -l<n>, and KeepBaseUrl 1 adds --no-parent before the URL.
    EXPECT_EQ(crawl::BuildMainPassArguments(Params(3, 0, "/q/Sites/myblog/"), Filter),
              Join({"-p", "-r", "-l3", "https://myblog/a b/", "-nd"}, Tail(true, true)));
    EXPECT_EQ(crawl::BuildMainPassArguments(Params(0, 1, "/q/Sites/myblog/"), Filter),
              Join({"-p", "-r", "-l0", "--no-parent", "https://myblog/a b/", "-nd"}, Tail(true, true)));
    // Only exactly 1 asks for --no-parent; an empty output folder gives no -P.
    EXPECT_EQ(crawl::BuildMainPassArguments(Params(12, 2, ""), Filter),
              Join({"-p", "-r", "-l12", "https://myblog/a b/", "-nd"}, Tail(true, false)));
}

TEST(DownloaderArguments, LinkCheckPassIsNonVerboseWithoutUserAgent)
{
    // MaxDepth 3 is ignored here: the link check always uses -l1 and -nv, and puts the checked URL
    // last, just before the tail.
    EXPECT_EQ(crawl::BuildLinkCheckArguments(Params(3, 1, "/q/Sites/myblog/"), "https://myblog/x/", Filter),
              Join({"-p", "-r", "-l1", "-nd", "-nv", "https://myblog/x/"}, Tail(false, true)));
    EXPECT_EQ(crawl::BuildLinkCheckArguments(Params(3, 1, ""), "https://myblog/x/", Filter),
              Join({"-p", "-r", "-l1", "-nd", "-nv", "https://myblog/x/"}, Tail(false, false)));
}

} // namespace
