// The ASCII form of host names, compared with the form in which the downloader requests them.
#include "platform/idna.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(IdnaAsciiHost, GivesTheDownloadersFormOrNothing)
{
    const struct {
        std::string host;
        std::string ascii; // "": no such form
    } rows[] = {
        {"b\xC3\xBC"
         "cher.example",
         "xn--bcher-kva.example"},
        {"B\xC3\x9C"
         "CHER.Example",
         "xn--bcher-kva.example"}, // capitals, ASCII and not
        {"bu\xCC\x88"
         "cher.example",
         "xn--bcher-kva.example"}, // "u" and a combining diaeresis
        {"xn--bcher-kva.example", "xn--bcher-kva.example"},
        {"XN--BCHER-KVA.example", "xn--bcher-kva.example"},
        {"stra\xC3\x9F"
         "e.example",
         "xn--strae-oqa.example"}, // non-transitional: the sharp s stays
        {"\xC3\xA9x\xE2\x80\x8D"
         "ample.example",
         "xn--xample-9ua.example"}, // transitional: the joiner goes
        {"example.com", "example.com"},
        {"Example.COM", "example.com"},
        {"\xE6\x97\xA5\xE6\x9C\xAC.example", "xn--wgv71a.example"},
        {"", ""},
        {"b\xC3"
         "cher.example",
         ""}, // not UTF-8
        {"b\xC3\xBC"
         "cher" +
             std::string(60, 'x') + ".example",
         ""}, // a label above 63 characters
        {std::string("b\xC3\xBC"
                     "cher\0.example",
                     15),
         ""},
        {"xn--zz.example", ""}, // not a valid "xn--" label
    };
    for (const auto& row : rows)
        EXPECT_EQ(platform::IdnaAsciiHost(row.host), row.ascii) << row.host;
}

} // namespace
