#pragma once
// The usage ping: one request per start telling the maker's site that the program runs.
#include <cstdint>

namespace tools {

// Thread procedure: one GET of the ping address, the reply thrown away. Every failure is
// silent. The argument is not read; the result (0) is not either.
std::intptr_t SendUsagePing(std::intptr_t unused);
// Starts SendUsagePing on a thread of its own that nobody waits for. False (silently: the ping
// is optional) when no thread can be started.
bool StartUsagePingThread();

} // namespace tools
