// The update list: its normal form, the published stamp and each file's address and target.
#include "tools/update_list.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace tools;

// Every variant must reduce to one form with each line break as a single CR. Runs of empty lines
// collapse, leading blanks go, and trailing breaks are dropped. UpdateListLines must then find
// three lines.
TEST(UpdateListTest, LineBreaksAndEmptyLinesGiveTheSameFiles)
{
    const std::string expected =
        "VERSION#2026010112001#New.bin#https://h/b/#\rx#x#extra.dll#https://h/b/#\rx#x#readme.txt#https://h/b/#docs";
    const char* variants[] = {
        "VERSION#2026010112001#New.bin#https://h/b/#\r\nx#x#extra.dll#https://h/b/#\r\nx#x#readme.txt#https://h/b/"
        "#docs",
        "VERSION#2026010112001#New.bin#https://h/b/#\nx#x#extra.dll#https://h/b/#\nx#x#readme.txt#https://h/b/#docs",
        "VERSION#2026010112001#New.bin#https://h/b/#\n\n\nx#x#extra.dll#https://h/b/#\r\n\r\nx#x#readme.txt#https://h/"
        "b/#docs\n\n\r\n",
        "  "
        "VERSION#2026010112001#New.bin#https://h/b/#\rx#x#extra.dll#https://h/b/#\r\rx#x#readme.txt#https://h/b/"
        "#docs\r\r",
    };
    for (const char* text : variants) {
        SCOPED_TRACE(text);
        const std::string list = NormalizeUpdateList(text);
        EXPECT_EQ(list, expected);
        EXPECT_EQ(UpdateListLines(list).size(), 3u);
    }
    // A single line with a trailing CR LF still counts as one line, so the final break adds no
    // empty entry.
    EXPECT_EQ(UpdateListLines(NormalizeUpdateList("VERSION#2026010112001#only.bin#https://h/\r\n")).size(), 1u);
    // An empty first line stays as a leading CR, so the version line is not the first one.
    EXPECT_EQ(NormalizeUpdateList("\n\nVERSION#1"), "\rVERSION#1");
    EXPECT_EQ(NormalizeUpdateList(""), "");
}

// The stamp is the second "#" field of a first line that starts exactly with "VERSION". Spaces
// around it are trimmed, but a tab is kept. Any other first line yields the stamp "2025112017361",
// which is never newer. "VERSION" with no second field yields empty text.
TEST(UpdateListTest, PublishedStampAndWhetherItIsNewer)
{
    const struct {
        const char* list;
        const char* stamp;
        bool newer;
    } cases[] = {
        {"VERSION#2025112017361#a#b", "2025112017361", false},    // this build
        {"VERSION#2025112017362#a#b", "2025112017362", true},     // one later
        {"VERSION# 20251120173610 #a#b", "20251120173610", true}, // fourteen digits: a number, not a text
        {"VERSION#2025112017360#a#b", "2025112017360", false},
        {"version#2099999999999#a#b", "2025112017361", false}, // the word is exact
        {"VERSION #2099999999999#a#b", "2025112017361", false},
        {"\rVERSION#2099999999999#a#b", "2025112017361", false},
        {"VERSION", "", false},
        {"", "2025112017361", false},
        // Decimal digits only: neither "$" (hexadecimal) nor "%" (binary) reads as a number.
        {"VERSION#$FFFFFFFFFFFFFFF#a#b", "$FFFFFFFFFFFFFFF", false},
        {"VERSION#%11111111111111111111111111111111111111111111111111#a#b",
         "%11111111111111111111111111111111111111111111111111", false},
        {"VERSION#+2025112017362#a#b", "+2025112017362", true},
        {"VERSION#-2025112017362#a#b", "-2025112017362", false},
        {"VERSION#\t2025112017362x#a#b", "\t2025112017362x", true}, // digits up to the first other character
        // Beyond 64 bits the value stays the largest rather than wrapping round to a small one.
        {"VERSION#18446744073709551617#a#b", "18446744073709551617", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        // IsNewerStamp reads an optional sign and the leading decimal digits and compares that
        // number with the build's. So "+2025112017362" counts as newer and "-2025112017362" does
        // not.
        const std::string stamp = PublishedStamp(c.list);
        EXPECT_EQ(stamp, c.stamp);
        EXPECT_EQ(IsNewerStamp(stamp), c.newer);
    }
}

TEST(UpdateListTest, AddressAndTargetOfALine)
{
    const std::string dir = "/opt/q/";
    const struct {
        const char* line;
        const char* address;
        const char* target;
    } cases[] = {
        {"VERSION#2026010112001#NewSetup.bin#https://h/b/#", "https://h/b/NewSetup.bin", "/opt/q/NewSetup.bin"},
        {"x#x# extra.dll # https://h/b #", "https://h/b/extra.dll", "/opt/q/extra.dll"},
        {"x#x#readme.txt#https://h/b/#docs", "https://h/b/readme.txt", "/opt/q/docs/readme.txt"},
        {"x#x#readme.txt#https://h/b/#\\docs", "https://h/b/readme.txt", "/opt/q/docs/readme.txt"},
        {"x#x#readme.txt#https://h/b/#docs\\", "https://h/b/readme.txt", "/opt/q/docs/readme.txt"},
        {"x#x#readme.txt#https://h/b/#\\docs\\", "https://h/b/readme.txt", "/opt/q/docs/readme.txt"},
        {"x#x#readme.txt#https://h/b/# /docs/ #ignored", "https://h/b/readme.txt", "/opt/q/docs/readme.txt"},
        {"x#x#a.txt#https://h/b/#docs\\en", "https://h/b/a.txt", "/opt/q/docs/en/a.txt"},
        // A "." level names no folder: the target is written one way only.
        {"x#x#quorvane#https://h/b/#.", "https://h/b/quorvane", "/opt/q/quorvane"},
        {"x#x#a.txt#https://h/b/#.\\docs/./", "https://h/b/a.txt", "/opt/q/docs/a.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The program folder already ends in "/", so "docs\en" and "a.txt" give
        // "/opt/q/docs/en/a.txt".
        const UpdateFile file = UpdateFileOfLine(c.line, dir);
        EXPECT_TRUE(file.usable);
        EXPECT_EQ(file.address, c.address);
        EXPECT_EQ(file.target, c.target);
    }
}

// Each line has a name with a separator, a name that is "." or "..", no name at all, or a folder
// with ".." levels. Every one must be marked unusable.
TEST(UpdateListTest, NamesAndFoldersThatLeaveTheProgramFolderAreRefused)
{
    const char* lines[] = {
        "x#x#../evil.bin#https://h/b/#",
        "x#x#sub/evil.bin#https://h/b/#",
        "x#x#sub\\evil.bin#https://h/b/#",
        "x#x#..#https://h/b/#",
        "x#x#.#https://h/b/#",
        "x#x##https://h/b/#",
        "x#x#",
        "x#x#evil.bin#https://h/b/#..",
        "x#x#evil.bin#https://h/b/#docs\\..\\..",
        "x#x#evil.bin#https://h/b/#/../etc",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(UpdateFileOfLine(line, "/opt/q/").usable);
    }
    // The explicit length keeps the NUL inside the string, which a plain C string would end at. A
    // NUL in the name, or one at the end of the folder, must make the line unusable.
    EXPECT_FALSE(UpdateFileOfLine(std::string("x#x#a\0b#https://h/b/#", 21), "/opt/q/").usable);
    EXPECT_FALSE(UpdateFileOfLine(std::string("x#x#ab#https://h/b/#d\0", 22), "/opt/q/").usable);
}

} // namespace
