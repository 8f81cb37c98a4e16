#include "crawl/url_canonical.h"
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct UrlRow {
    std::string input;
    std::string expected;
};

TEST(NormalizeUrl, CanonicalForms)
{
    const UrlRow rows[] = {
        // Dot segments, host dots and case, numeric hosts.
        {"https://MyBlog/Docs/Old/../New/", "https://myblog/Docs/New/"},
        {"https://..A..B../", "https://a.b/"},
        {"https://258/x", "https://0.0.1.2/x"},
        {"https://cafe/", "https://0.0.202.254/"},
        {"https://c0a80101/", "https://192.168.1.1/"},
        {"https://0010/", "https://0.0.0.10/"},
        {"https://face/", "https://0.0.250.206/"},
        {"https://4294967298/", "https://0.0.0.2/"},
        {"https://1abcdef01/", "https://171.205.239.1/"},
        // 2^64 + 1: the decimal reading wraps at 64 bits before the modulo 2^32.
        {"https://18446744073709551617/", "https://0.0.0.1/"},
        {"https://1.2/", "https://1.2/"},
        {"https://.../", "https:///"},
        {"https://...", "https:///"},
        // Escapes, query and fragment.
        {"https://Host:81/a%20b/c?q=a+b&r=%41#top", "https://host:81/a%20b/c?q=a%20b&r=A"},
        {"https://host/a/./././b", "https://host/a/./b"},
        {"https://host/a//../b", "https://host/a/b"},
        {"https://host/a/b/..", "https://host/a/"},
        {"https://host/../x", "https://host/../x"},
        {"https://host/../../x", "https://host//../../x"},
        {"https://host/../../../x", "https://host//..//../../x"},
        {"https://host/%2e%2e/a", "https://host/../a"},
        {"https://host/a%2Fb/../c", "https://host/a/c"},
        {"https://host/a%3Fb", "https://host/a"},
        {"https://host/100%", "https://host/100"},
        {"https://host", "https://host/"},
        {"https://host/a:b", "https://host/a:b"},
        {"https://host/a\\q%20b", "https://host/a b"},
        {"https://host/a/b/", "https://host/a/b/"},
        {"https://host/a/.", "https://host/a/."},
        {"https://host/./a", "https://host/./a"},
        {"https://host/..", "https://host/../"},
        {"https://host/a/..", "https://host/"},
        {"https://host/a#x?y", "https://host/a"},
        {"https://host/a?b=1%23c", "https://host/a?b=1"},
        {"https://host/100%zz?x=1", "https://host/100?"},
        {"https://host/a%00b?c", "https://host/a?"},
        {"  https://host/a  ", "https://host/a"},
        // Scheme supplied or kept as typed.
        {"myblog/a//b/./c", "http://myblog/a/b/c"},
        {"HTTPS://MyBlog/X", "HTTPS://myblog/X"},
        {"", "http:///"},
        // A user part is dropped; the port is kept unescaped.
        {"https://user:pw@Host:8080/a", "https://host:8080/a"},
        // A "?" straight after the host or port ends it.
        {"https://h?x=/a", "https://h/?x=/a"},
        {"https://h:81?x", "https://h:81/?x"},
        {"https://h?u=a@b", "https://h/?u=a@b"},
        // An IPv6 address: lower-cased as the downloader writes it, its port kept.
        {"http://[::FFFF:7F00:1]:8080/A", "http://[::ffff:7f00:1]:8080/A"},
        {"http://[::1]", "http://[::1]/"},
        // Unsafe characters of the host and the path; "\" pairs.
        {"https://a\\x41b/", "https://a%41b/"},
        {"https://a\\b/", "https://a%5Cb/"},
        {"https://host/a\\", "https://host/a"},
        {"https://host/a%09b%7F", "https://host/a%09b%7F"},
        {"https://host/a%25b", "https://host/a%25b"},
        // Characters outside ASCII: the escaped bytes of their UTF-8 form; bytes that are not
        // UTF-8 become U+FFFD.
        {"https://host/é", "https://host/%C3%A9"},
        {"https://host/%C3%A9", "https://host/%C3%A9"},
        {"https://HÉ.com/", "https://h%C3%89.com/"},
        {"https://host/%C3", "https://host/%EF%BF%BD"},
        {"https://host/%FF%FEa", "https://host/%EF%BF%BD%EF%BF%BDa"},
        {"https://host/a?q=日", "https://host/a?q=%E6%97%A5"},
        // A character passed over after a "\" pair is copied whole, never cut in two.
        {"https://host/\\qaé", "https://host/aé"},
    };
    for (const UrlRow& row : rows) {
        const std::string result = crawl::NormalizeUrl(row.input);
        EXPECT_EQ(result, row.expected) << "input: " << row.input;
        EXPECT_TRUE(platform::IsValidUtf8(result)) << "input: " << row.input;
    }
}

TEST(StripQuotes, RemovesEnclosingQuotesAndSpaces)
{
    const UrlRow rows[] = {
        {"https://a/' \"", "https://a/"},
        {"https://a/\" ", "https://a/\""},
        {"\"\" ' https://a/ ' \"\"", "https://a/"},
        {"\t\"https://a/\"\n", "\t\"https://a/\"\n"},
        {"\"'\"", ""},
        {"", ""},
    };
    for (const UrlRow& row : rows) {
        EXPECT_EQ(crawl::StripQuotes(row.input), row.expected) << "input: " << row.input;
    }
}

TEST(EscapeUrlPart, HostAndPathModes)
{
    struct Row {
        std::string input;
        bool hostMode;
        std::string expected;
    };
    const Row rows[] = {
        {" a b ", true, "%20a%20b%20"},   {" a b ", false, "a%20b"}, {"\\", true, "%5C"}, {"\\x41", true, "%41"},
        {"\\x #", true, "% #"},           {"\\X41", true, "%5CX41"}, {"a\\", false, "a"}, {"\\\\ #z", false, " #z"},
        {"#%\x01~", false, "%23%25%01~"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(crawl::EscapeUrlPart(row.input, row.hostMode), row.expected)
            << "input: '" << row.input << "' host mode " << row.hostMode;
    }
}

} // namespace
