#pragma once
// Looking at other processes from a test: which run a given program file, and whether one is
// still alive.
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// The ids of the running processes whose program file is `path` (compared after resolving it).
std::vector<int> ProcessesRunning(const std::string& path);

// True while the process exists and is not a zombie.
bool ProcessAlive(int pid);

// Polls about every 20 ms until `done` holds or `seconds` have passed; whether it held.
bool PollUntil(const std::function<bool()>& done, double seconds);

} // namespace testsupport
