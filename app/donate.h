#pragma once
// The donate button: its link is kept scrambled in the program's data and exists in clear
// only while the button is handled.
#include <cstddef>
#include <cstdint>

namespace app {

// Scrambling and unscrambling are the same operation.
void UnscrambleBytes(void* memory, std::size_t bytes, std::uint32_t key);
// Opens the donate link in the default browser.
void OpenDonateLink();

} // namespace app
