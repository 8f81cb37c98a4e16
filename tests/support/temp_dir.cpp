#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace testsupport {
namespace {

std::string TempRoot()
{
    const char* dir = std::getenv("TMPDIR");
    return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

} // namespace

std::string MakeTempFile(std::string_view prefix)
{
    std::string name = TempRoot() + "/" + std::string(prefix) + "-XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        throw std::runtime_error("cannot create a temporary file in " + TempRoot());
    }
    close(fd);
    return name;
}

TempDir::TempDir()
{
    std::string name = TempRoot() + "/quorvane-test-XXXXXX";
    if (mkdtemp(name.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder in " + TempRoot());
    }
    path_ = name;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

} // namespace testsupport
