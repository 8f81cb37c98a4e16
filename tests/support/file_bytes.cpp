/*
 * Reads and writes whole files as raw bytes, and sums up a folder tree as a sorted map for
 * comparing before and after.
 */
#include "tests/support/file_bytes.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace testsupport {

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A stream that failed to open yields no characters, so a missing or unreadable file reads as
    // empty.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteWholeFile(const std::string& path, const std::string& bytes)
{
    const std::filesystem::path file(path);
    if (file.has_parent_path()) {
        // Errors creating folders are ignored; if the folder is missing, the following write fails
        // without any report.
        std::error_code ignored;
        std::filesystem::create_directories(file.parent_path(), ignored);
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::map<std::string, std::string> FolderContents(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> contents;
    std::error_code ec;
    // The non-throwing overloads are used; iteration stops at the first error and returns what was
    // gathered so far.
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path& path = it->path();
        const std::string name = fs::relative(path, folder).string();
        // symlink_status describes the link itself, so a link to a folder is recorded as a link.
        // The iterator does not descend into it by default.
        const fs::file_status status = fs::symlink_status(path);
        if (fs::is_symlink(status)) {
            contents[name] = "link to " + fs::read_symlink(path).string();
        } else if (fs::is_directory(status)) {
            contents[name] = "folder";
        } else if (fs::is_regular_file(status)) {
            const std::string bytes = ReadWholeFile(path.string());
            // std::hash is not a cryptographic digest and is only required to be stable within one
            // run, so these strings suit comparisons made in the same test.
            contents[name] =
                std::to_string(bytes.size()) + " bytes, digest " + std::to_string(std::hash<std::string>{}(bytes));
        } else {
            contents[name] = "other";
        }
    }
    return contents;
}

} // namespace testsupport
