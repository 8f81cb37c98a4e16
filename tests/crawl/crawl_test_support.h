#pragma once
// Fixtures of the crawl tests: a temporary program folder with its own downloader.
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

class ProgramDirTest : public testsupport::ProgramDirTest {
protected:
    // A copy of its own: ending stray downloaders must not touch other tests' crawls.
    void CopyWget() const { std::filesystem::copy_file(BuiltWget(), dir_ / "wget.dat"); }
};

} // namespace crawl_test
