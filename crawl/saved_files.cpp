/*
 * Deletes saved files and leaves folders in place; the error_code overloads turn every failure
 * into silence instead of an exception.
 */
#include "crawl/saved_files.h"

#include <filesystem>

namespace crawl {

namespace fs = std::filesystem;

void DeleteSavedFile(const std::string& path)
{
    std::error_code ec;
    // symlink_status looks at a link itself, so a link to a folder is removed as a link rather
    // than skipped.
    if (!fs::is_directory(fs::symlink_status(path, ec)))
        fs::remove(path, ec);
}

void DeleteFilesInFolder(const std::string& folder, const std::string& keep)
{
    std::error_code ec;
    const fs::path kept = fs::path(keep).lexically_normal();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_directory(typeError) || it->path().lexically_normal() == kept)
            continue;
        std::error_code ignored;
        fs::remove(it->path(), ignored);
    }
}

} // namespace crawl
