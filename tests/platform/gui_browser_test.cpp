// Opening web addresses: only http and https reach the browser.
#include "platform/browser.h"
#include "tests/support/gui_testing/gui_testing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

TEST(GuiBrowser, OnlyWebAddressesAreHandedOn)
{
    std::vector<std::string> opened;
    // A recorder replaces the opener, so accepted addresses are collected and no browser starts.
    SetBrowserOpener([&](const std::string& url) { opened.push_back(url); });
    struct Case {
        const char* url;
        bool handedOn;
    };
    // The scheme check ignores case; other schemes, bare paths, the empty string and a scheme that
    // only begins with http are refused.
    const Case cases[] = {
        {"https://quorvane.invalid/", true}, {"HTTP://127.0.0.1:8080/.soft/varios/wget.dat", true},
        {"file:///etc/passwd", false},       {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},           {"", false},
        {"httpx://example.invalid/", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OpenUrlInBrowser(c.url), c.handedOn) << c.url;
    // Clears the recorder, whose lambda refers to this test's local vector.
    SetBrowserOpener(nullptr);
    // Only the two accepted addresses reached the opener, unchanged and in order.
    EXPECT_EQ(opened,
              (std::vector<std::string>{"https://quorvane.invalid/", "HTTP://127.0.0.1:8080/.soft/varios/wget.dat"}));
}

} // namespace
} // namespace platform
