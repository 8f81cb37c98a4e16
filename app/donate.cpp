#include "app/donate.h"

#include "app/frame_globals.h"
#include "platform/browser.h"

#include <array>
#include <string_view>

namespace app {
namespace {

constexpr std::uint32_t kDonateKey = 0x5A17C3u;

// Each byte XORed with a key stream; applying it twice gives the bytes back.
constexpr unsigned char KeyByte(std::uint32_t key, std::size_t index)
{
    const std::uint32_t mixed = key * 2654435761u + static_cast<std::uint32_t>(index) * 40503u;
    return static_cast<unsigned char>((mixed >> 13) ^ (mixed >> 5));
}

template <std::size_t N>
consteval std::array<char, N - 1> Scrambled(const char (&text)[N])
{
    std::array<char, N - 1> out{};
    for (std::size_t i = 0; i + 1 < N; ++i)
        out[i] = static_cast<char>(static_cast<unsigned char>(text[i]) ^ KeyByte(kDonateKey, i));
    return out;
}

// Computed at compile time, so only the scrambled bytes are in the program.
constexpr auto kDonateLink = Scrambled("https://quorvane.invalid/donate/");

} // namespace

void UnscrambleBytes(void* memory, std::size_t bytes, std::uint32_t key)
{
    auto* p = static_cast<unsigned char*>(memory);
    for (std::size_t i = 0; i < bytes; ++i)
        p[i] ^= KeyByte(key, i);
}

void OpenDonateLink()
{
    DonateLinkText.assign(kDonateLink.begin(), kDonateLink.end());
    UnscrambleBytes(DonateLinkText.data(), DonateLinkText.size(), kDonateKey);
    platform::OpenUrlInBrowser(DonateLinkText);
    DonateLinkText.assign(DonateLinkText.size(), '\0');
    DonateLinkText.clear();
}

} // namespace app
