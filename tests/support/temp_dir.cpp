/*
 * Creates temporary files with mkstemp, and folders through platform::PrivateTempFolder, under
 * $TMPDIR, or /tmp when that is unset or empty; it throws when creation fails.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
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
    // mkstemp replaces the six X in name in place; the file stays, empty, after its descriptor is
    // closed.
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        throw std::runtime_error("cannot create a temporary file in " + TempRoot());
    }
    close(fd);
    return name;
}

TempDir::TempDir() : folder_(TempRoot() + "/", "quorvane-test-")
{
    if (!folder_.Made()) {
        throw std::runtime_error("cannot create a temporary folder in " + TempRoot());
    }
    // Drops the folder path's trailing "/": "/tmp/quorvane-test-abc/" becomes
    // "/tmp/quorvane-test-abc".
    path_ = folder_.Path().substr(0, folder_.Path().size() - 1);
}

} // namespace testsupport
