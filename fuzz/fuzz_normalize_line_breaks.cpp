// NormalizeLineBreaks against the literal form of its repeat loops.
#include "extract/line_breaks.h"
#include "platform/utf8.h"
#include "tests/support/chain/reference_chain.h"

#include <cstdint>
#include <cstdlib>
#include <string>

// Input is repaired to valid UTF-8 first; the run aborts, which the fuzzer reports as a crash,
// when the output is invalid UTF-8 or differs from the reference form.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text = platform::RepairUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string out = extract::NormalizeLineBreaks(text);
    if (!platform::IsValidUtf8(out) || out != reference::NormalizeLineBreaks(text))
        std::abort();
    return 0;
}
