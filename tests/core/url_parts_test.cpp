#include "core/url_parts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SplitUrl, ReadsEveryPartByTheOneRule)
{
    struct Row {
        std::string url;
        std::string scheme, user, host, port, path, query;
    };
    const Row rows[] = {
        {"https://MyBlog/2019/05/post/?p=1#c", "https", "", "MyBlog", "", "2019/05/post/", "p=1"},
        {"https://user:pw@Host:81/a", "https", "user:pw", "Host", "81", "a", ""},
        {"https://h:1:2/a", "https", "", "h", "1:2", "a", ""},
        {"https://h/a:b", "https", "", "h", "", "a:b", ""},
        {"https://h", "https", "", "h", "", "", ""},
        {"https://h/", "https", "", "h", "", "", ""},
        {"https://h/a?b?c#d", "https", "", "h", "", "a", "b?c"},
        // A "#" part stays in the path unless a "?" comes before it.
        {"https://h/a#x/b", "https", "", "h", "", "a#x/b", ""},
        {"https://h/a#x?y", "https", "", "h", "", "a#x", "y"},
        // An at sign opens the host only before the first "/" or "?".
        {"https://h/a@b/c", "https", "", "h", "", "a@b/c", ""},
        {"https://h?u=a@b", "https", "", "h", "", "", "u=a@b"},
        {"https://u@", "https", "u", "", "", "", ""},
        // A "?" ends the host or port; without a "/" there is no path.
        {"https://h?x=/a", "https", "", "h", "", "", "x=/a"},
        {"https://h:81?x", "https", "", "h", "81", "", "x"},
        {"https://", "https", "", "", "", "", ""},
        {"https://..", "https", "", "..", "", "", ""},
        // An IPv6 address in brackets is the host, its colons are not the port's.
        {"http://[::1]:8080/a", "http", "", "[::1]", "8080", "a", ""},
        {"http://[2001:DB8::1]/", "http", "", "[2001:DB8::1]", "", "", ""},
        {"http://u@[::1]?q", "http", "u", "[::1]", "", "", "q"},
        {"http://[::1]", "http", "", "[::1]", "", "", ""},
        // No closing bracket before the path, or text behind it: the plain rule.
        {"http://[::1/a]", "http", "", "[", ":1", "a]", ""},
        {"http://[::1]x/a", "http", "", "[", ":1]x", "a", ""},
        // Without "://" only the query can be found.
        {"myblog/a?q", "", "", "", "", "", "q"},
        {"", "", "", "", "", "", ""},
    };
    for (const Row& row : rows) {
        const core::UrlParts parts = core::SplitUrl(row.url);
        EXPECT_EQ(parts.scheme, row.scheme) << row.url;
        EXPECT_EQ(parts.user, row.user) << row.url;
        EXPECT_EQ(parts.host, row.host) << row.url;
        EXPECT_EQ(parts.port, row.port) << row.url;
        EXPECT_EQ(parts.path, row.path) << row.url;
        EXPECT_EQ(parts.query, row.query) << row.url;
        EXPECT_EQ(core::GetUrlHost(row.url), row.host) << row.url;
    }
}

// The same-host test compares the canonical start URL (its letters outside ASCII escaped)
// with URLs as the downloader logs them.
TEST(ComparableHost, OneFormForNamesOutsideAsciiExactlyAsWrittenOtherwise)
{
    const struct {
        std::string startUrl;
        std::string loggedUrl;
        bool same;
    } rows[] = {
        {"http://b%C3%BCcher.example/", "http://xn--bcher-kva.example/x", true},
        {"http://b%C3%9Ccher.example/", "http://xn--bcher-kva.example/", true}, // typed with a capital
        {"http://b%c3%bccher.example/", "http://xn--bcher-kva.example/", true},
        {"http://b%C3%BCcher.example/", "http://b%C3%BCcher.example/", true}, // logged unconverted
        {"http://b\xC3\xBC"
         "cher.example/",
         "http://xn--bcher-kva.example:8080/", true},
        {"http://xn--bcher-kva.example/", "http://b%C3%BCcher.example/", true},
        {"http://b%C3%BCcher.example/", "http://www.xn--bcher-kva.example/", false},
        {"http://b%C3%BCcher.example/", "http://bucher.example/", false},
        {"http://stra%C3%9Fe.example/", "http://xn--strae-oqa.example/", true},
        {"http://stra%C3%9Fe.example/", "http://strasse.example/", false},
        // Hosts written in ASCII compare exactly, letter case and escapes included.
        {"https://myblog/", "https://myblog/a", true},
        {"https://myblog/", "https://MyBlog/", false},
        {"https://myblog/", "https://www.myblog/", false},
        {"https://myblog/", "https://my%62log/", false},
        {"http://b%C3%BCcher.example/", "http://XN--BCHER-KVA.example/", false},
        {"http://[::1]:8080/", "http://[::1]/", true},
        // No ASCII form: compared as written.
        {"http://b%C3cher.example/", "http://b%C3cher.example/", true},
        {"http://b%C3cher.example/", "http://xn--bcher-kva.example/", false},
        {"http://b%C3%BCcher%", "http://xn--bcher-kva/", false},
        {"https://", "https://", true},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(core::ComparableHost(row.startUrl) == core::ComparableHost(row.loggedUrl), row.same)
            << row.startUrl << " and " << row.loggedUrl;
    }
    EXPECT_EQ(core::ComparableHost("http://B%C3%9Ccher.Example/"), "xn--bcher-kva.example");
    EXPECT_EQ(core::ComparableHost("https://MyBlog/"), "MyBlog");
}

TEST(HostFileName, IsTheHostWithAnIpv6AddressMadeFitForAFileName)
{
    const std::pair<std::string, std::string> rows[] = {
        {"https://MyBlog.example:8080/a", "MyBlog.example"},
        {"http://127.0.0.1:81/", "127.0.0.1"},
        {"http://[::1]:8080/", "--1"},
        {"http://[2001:DB8::A]/x", "2001-DB8--A"},
        {"http://[::1/", "["},
        {"https://", ""},
    };
    for (const auto& [url, name] : rows)
        EXPECT_EQ(core::HostFileName(url), name) << url;
}

} // namespace
