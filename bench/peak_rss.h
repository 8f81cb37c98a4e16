#pragma once
// Peak resident memory of the benchmark process, for the benchmarks that report it.
#include <fstream>
#include <string>

// A field of /proc/self/status in KiB ("VmHWM:", "VmRSS:").
inline long StatusKiB(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == field) {
            status >> value;
            return value;
        }
        status.ignore(1 << 10, '\n');
    }
    return 0;
}

inline long PeakRssKiB()
{
    return StatusKiB("VmHWM:");
}
inline long RssKiB()
{
    return StatusKiB("VmRSS:");
}

// Starts the peak over from the memory resident now, so that a benchmark reads the peak of
// its own work, not of building its input (Linux: "5" to clear_refs).
inline void ResetPeakRss()
{
    std::ofstream refs("/proc/self/clear_refs");
    refs << "5";
}
