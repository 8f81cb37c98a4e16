// UTF-8 repair, streaming and cutting: output always valid, streaming equal to one-piece repair.
#include "platform/utf8.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string repaired = RepairUtf8(bytes);
    if (!IsValidUtf8(repaired) || (IsValidUtf8(bytes) && repaired != bytes))
        std::abort();

    // Chunk sizes taken from the input itself; a line end, which no sequence can take, gives
    // back whatever was held.
    Utf8StreamDecoder decoder;
    std::string streamed;
    for (std::size_t i = 0; i < size;) {
        const std::size_t n = 1 + data[i] % 7;
        streamed += decoder.Feed(bytes.substr(i, n));
        i += n;
    }
    streamed += decoder.Feed("\n");
    if (streamed != repaired + "\n")
        std::abort();

    const std::size_t chars = CharCount(repaired);
    const std::size_t cut = size ? data[0] % (chars + 2) : 0;
    const std::string_view left = LeftChars(repaired, cut), rest = MidChars(repaired, cut);
    if (std::string(left) + std::string(rest) != repaired || !IsValidUtf8(left) || !IsValidUtf8(rest) ||
        RightChars(repaired, chars - CharCount(left)) != rest)
        std::abort();

    (void)IntegerValue(bytes);
    (void)ReplaceNoCase(repaired, left.substr(0, 3), "x");
    return 0;
}
