#pragma once
// The running program itself: where its executable lies, what it was started with, and a
// new start of a program that outlives this process.
#include <string>
#include <vector>

namespace platform {

// Full path of the running executable ("" when the system does not tell).
std::string ExecutablePath();

// The n-th command-line parameter as the program received it (1 is the first after the
// program's own name); "" when there are fewer.
std::string ProgramParameter(int n);

// Starts argv[0] (a path, never looked up in PATH) with the given arguments as a program of
// its own: it keeps running when this process ends, nothing of it is kept here, and no
// descriptor but standard error reaches it. False when it cannot be started.
bool StartDetachedProgram(const std::vector<std::string>& argv);

} // namespace platform
