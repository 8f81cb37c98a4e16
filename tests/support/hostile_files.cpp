/*
 * Builds the files of hostile_files.h: a label for each kind, for test messages, and
 * MakeHostileFile, which clears the path and then creates the chosen kind there, failing the
 * running gtest assertion when a system call refuses.
 */
#include "tests/support/hostile_files.h"

#include "platform/files.h"
#include "tests/support/file_bytes.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

const char* HostileFileName(HostileFile kind)
{
    switch (kind) {
    case HostileFile::Fifo:
        return "FIFO";
    case HostileFile::ZeroDeviceLink:
        return "link to /dev/zero";
    case HostileFile::Huge:
        return "huge file";
    }
    return "";
}

void MakeHostileFile(const std::string& path, HostileFile kind, std::string_view firstBytes)
{
    // Errors are ignored so that a path that does not exist is no failure; mkfifo and
    // create_symlink need the name to be free.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    switch (kind) {
    case HostileFile::Fifo:
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
        break;
    case HostileFile::ZeroDeviceLink:
        std::filesystem::create_symlink("/dev/zero", path);
        break;
    case HostileFile::Huge:
        WriteWholeFile(path, std::string(firstBytes));
        // Truncate extends the file without writing, so only firstBytes are stored and the rest
        // reads as zero bytes.
        ASSERT_EQ(::truncate(path.c_str(), 4 * platform::SmallTextFileLimit), 0) << path;
        break;
    }
}

} // namespace testsupport
