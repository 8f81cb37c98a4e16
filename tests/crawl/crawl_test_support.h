#pragma once
// Fixtures of the crawl tests: a temporary program folder with its own downloader.
#include "platform/regex.h"
#include "tests/support/program_dir_test.h"
#include "tests/support/test_paths.h"

#include <filesystem>
#include <string>

namespace crawl_test {

// The downloader that the build put into the program folder.
inline std::string BuiltWget()
{
    return testsupport::ProgramDir() + "/wget.dat";
}

// Whether a log line starts with the time of day, "[hh:mm:ss]: ".
inline bool HasTime(const std::string& line)
{
    static const platform::Regex time(R"(^\[\d\d:\d\d:\d\d\]: )");
    return platform::RegexFindFirst(time, line).has_value();
}

// The log line without its time of day.
inline std::string WithoutTime(const std::string& line)
{
    return HasTime(line) ? line.substr(12) : line;
}

class ProgramDirTest : public testsupport::ProgramDirTest {
protected:
    // A copy of its own: ending stray downloaders must not touch other tests' crawls.
    void CopyWget() const { std::filesystem::copy_file(BuiltWget(), dir_ / "wget.dat"); }
};

} // namespace crawl_test
