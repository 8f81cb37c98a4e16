// What the runners read from recorded tool output.
#include "tools/tool_output.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace tools;

// ProgressText puts a blank between the percentage and each side text only when that side is not
// empty. For example, "file", "42%" and "left" give "file 42% left", and two empty sides give
// "42%" alone.
TEST(ProgressTextTest, PrefixAndSuffixEachAddABlank)
{
    EXPECT_EQ(ProgressText("42%", "", ""), "42%");
    EXPECT_EQ(ProgressText("42%", "wget.dat", ""), "wget.dat 42%");
    EXPECT_EQ(ProgressText("42%", "", "done"), "42% done");
    EXPECT_EQ(ProgressText("42%", "file", "left"), "file 42% left");
}

// The rows expect a percentage only when a blank follows it, as in wget's progress lines ("48%
// 1,2M"). A percentage ending the piece with nothing after it, a header-only piece and an empty
// piece all give nullopt.
TEST(WgetOutputTest, PercentageOfAPiece)
{
    const struct {
        const char* piece;
        std::optional<std::string> percentage;
    } cases[] = {
        // Two progress lines in one piece: the later one counts.
        {"0K .......... .......... 48% 1,2M 0s\n50K .......... .......... 96% 2,5M 0s", "96%"},
        {"100K .......... .......... 100% 3,1M=0,1s", "100%"},
        {"0K .....                    5% 10K 3s", "5%"},
        {"Length: 345 [text/plain]\nSaving to: 'x'", std::nullopt},
        {"a percent sign without blank: 50%", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        // The trace adds the piece to any failure message, so the failing row can be told apart
        // from the others.
        SCOPED_TRACE(c.piece);
        EXPECT_EQ(WgetPercentage(c.piece), c.percentage);
    }
}

// The rows expect true only when the quoted path equals outFile and the brackets hold two equal
// numbers. A single number "[345]", an unequal pair "[300/345]" and another file's name all give
// false.
TEST(WgetOutputTest, SavedLineNeedsTheFileAndAnEqualPair)
{
    const std::string out = "/tmp/dir/list.txt";
    const struct {
        std::string piece;
        std::string outFile;
        bool holds;
    } cases[] = {
        {"2026-01-01 10:00:00 (1 MB/s) - '/tmp/dir/list.txt' saved [345/345]", out, true},
        {"2026-01-01 10:00:00 (1 MB/s) - '/tmp/dir/list.txt' saved [345]", out, false},
        {"2026-01-01 10:00:00 (1 MB/s) - '/tmp/dir/list.txt' saved [300/345]", out, false},
        {"2026-01-01 10:00:00 (1 MB/s) - '/tmp/dir/other.txt' saved [345/345]", out, false},
        // A path written with backslashes is looked for with forward slashes.
        {"(1 MB/s) - 'C:/Temp/list.txt' saved [10/10]", "C:\\Temp\\list.txt", true},
        // The last pass of the read loop read nothing.
        {"", out, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.piece);
        EXPECT_EQ(WgetSavedLineHolds(c.piece, c.outFile), c.holds);
    }
}

// The percentage is taken from the parenthesis before "CN:". An aria2 status line without one, or
// a plain message, gives nullopt.
TEST(Aria2OutputTest, PercentageBetweenParenthesisAndConnections)
{
    EXPECT_EQ(Aria2Percentage("[#2089b0 1.0MiB/2.0MiB(50%) CN:1 DL:1.2MiB]"), "50%");
    EXPECT_EQ(Aria2Percentage("(7%) CN:1"), "7%");
    EXPECT_EQ(Aria2Percentage("[#1 0B/0B CN:1 DL:0B]"), std::nullopt);
    EXPECT_EQ(Aria2Percentage("Download complete: /tmp/x"), std::nullopt);
}

// The fraction is dropped, not rounded: 1999/2000 is 99.95% and gives "99%", and 1/3 gives "33%".
// A size above the total gives more than 100. The last row expects "50%" even though 2^60 times
// 100 does not fit in a signed 64-bit value.
TEST(XhOutputTest, PercentageIsCutNotRounded)
{
    EXPECT_EQ(XhPercentage(1000, 2000), "50%");
    EXPECT_EQ(XhPercentage(1999, 2000), "99%");
    EXPECT_EQ(XhPercentage(2000, 2000), "100%");
    EXPECT_EQ(XhPercentage(2020, 2000), "101%");
    EXPECT_EQ(XhPercentage(1, 3), "33%");
    EXPECT_EQ(XhPercentage(std::int64_t{1} << 60, std::int64_t{1} << 61), "50%");
}

// The header name is matched in any letter case, and the blanks after the colon are skipped. A
// value that is not a number gives "0", and a response without the header gives nullopt.
TEST(XhOutputTest, ContentLengthOfTheHeaderOutput)
{
    const struct {
        const char* piece;
        std::optional<std::string> length;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2000\r\nDate: Mon, 01 Jan", "2000"},
        {"HTTP/1.1 200 OK\r\ncontent-LENGTH:    77\r\n", "77"},
        {"HTTP/1.1 200 OK\r\nContent-Length: abc\r\n", "0"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.piece);
        EXPECT_EQ(ProbeContentLength(c.piece), c.length);
    }
}

// The rows expect blanks or tabs after the colon to be skipped and a leading non-digit to give 0.
// No Content-Length line ending in CR LF gives -1.
TEST(RemoteSizeTest, FirstContentLengthOfAllResponses)
{
    const struct {
        const char* headers;
        std::int64_t size;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 4096\r\n\r\n", 4096},
        {"HTTP/1.1 200 OK\r\nContent-Length:     4096\r\n\r\n", 4096},
        {"HTTP/1.1 200 OK\r\nContent-Length:\t\t12\r\n\r\n", 12},
        {"HTTP/1.1 200 OK\r\ncontent-length: 9\r\n\r\n", 9},
        {"HTTP/1.1 200 OK\r\nContent-Length: x12\r\n\r\n", 0},
        {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", -1},
        // A redirect's own length comes before its target's.
        {"HTTP/1.1 302 Found\r\nLocation: /b\r\nContent-Length: 6\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: "
         "5000\r\n\r\n",
         6},
        {"HTTP/1.1 200 OK\r\nContent-Length: 12", -1}, // no CR LF after it
        {"", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.headers);
        EXPECT_EQ(HeaderContentLength(c.headers), c.size);
    }
}

} // namespace
