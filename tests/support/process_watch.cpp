/*
 * Reads Linux /proc to find and check processes, and polls a condition until a deadline.
 */
#include "tests/support/process_watch.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace testsupport {

namespace fs = std::filesystem;

std::vector<int> ProcessesRunning(const std::string& path)
{
    std::error_code ec;
    // canonical resolves links, so the result matches the resolved path that /proc/PID/exe holds;
    // a path that does not exist yields no processes.
    const fs::path wanted = fs::canonical(path, ec);
    std::vector<int> found;
    if (ec)
        return found;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        // Only the all-digit entries of /proc are processes.
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code gone;
        // A process that ends or cannot be read during the scan sets gone and is left out.
        if (fs::read_symlink(entry.path() / "exe", gone) == wanted && !gone)
            found.push_back(std::atoi(name.c_str()));
    }
    return found;
}

bool ProcessAlive(int pid)
{
    std::error_code ec;
    // A zombie has no program file any more.
    return !fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec).empty() && !ec;
}

bool PollUntil(const std::function<bool()>& done, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // done is checked before the deadline, so it runs at least once even when seconds is 0, and a
    // true result wins over a deadline that has just passed.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

} // namespace testsupport
