// CleanHtml under every flag combination: bits 0-4 of the first byte choose the flags, bit 5
// also compares the result with the literal form of the chain's repeat loops.
#include "extract/clean_html.h"
#include "platform/utf8.h"
#include "tests/support/chain/reference_chain.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const unsigned flags = data[0];
    // Pages reach the chain as valid UTF-8.
    const std::string html = platform::RepairUtf8(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    const bool f[5] = {bool(flags & 1), bool(flags & 2), bool(flags & 4), bool(flags & 8), bool(flags & 16)};
    const std::string out = extract::CleanHtml(html, f[0], f[1], f[2], f[3], f[4]);
    if (!platform::IsValidUtf8(out))
        std::abort();
    if ((flags & 32) && out != reference::CleanHtml(html, f[0], f[1], f[2], f[3], f[4]))
        std::abort();
    return 0;
}
