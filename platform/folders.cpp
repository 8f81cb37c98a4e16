/*
 * Carries out the folder half of files.h on POSIX calls: making folders level by level, listing a
 * folder's non-folder entries and later deleting exactly those, the program and temporary folders,
 * and a sealed empty in-memory file that has a path. ListFilesIn and DeleteListedFiles work as a
 * pair. The list records each entry's device and inode, and the delete opens the folder again and
 * checks those numbers before unlinking, so a file put under a listed name in between is left
 * alone. EmptyFilePath makes its file on the first call and keeps its descriptor open until the
 * process ends.
 */
#include "platform/files.h"

#include "platform/running_program.h"

#include <cerrno>
#include <cstdlib>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// An empty string becomes "/", and a string already ending in "/" is returned as it is.
std::string WithSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace

bool CreateFolder(std::string_view path)
{
    // mkdir fails with EEXIST when anything of that name exists, so true means this call made the
    // folder; the 0777 mode is still reduced by the umask.
    return ::mkdir(std::string(path).c_str(), 0777) == 0;
}

bool CreateDirectoryTree(std::string_view path)
{
    if (path.empty())
        return false;
    std::size_t end = 0;
    // Example "a/b/c": the search starts one past the previous slash, giving the levels "a", "a/b"
    // and then the whole path when find returns npos, which also ends the loop; "/x" yields only
    // "/x".
    while (end != std::string_view::npos) {
        end = path.find('/', end + 1);
        const std::string_view level = path.substr(0, end);
        // A level ending in "/" comes from a doubled slash such as "a//b" and is skipped, since
        // its folder was handled one step earlier.
        if (level.empty() || level.back() == '/' || FolderExists(level))
            continue;
        // errno is read straight after the failed mkdir; EEXIST with a folder now present means
        // another thread or process made it first, which counts as success.
        if (!CreateFolder(level) && !(errno == EEXIST && FolderExists(level)))
            return false;
    }
    // The final check also covers a path that ends in "/", whose last level was skipped inside the
    // loop.
    return FolderExists(path);
}

std::vector<FolderFile> ListFilesIn(std::string_view folder, std::string_view keep)
{
    std::vector<FolderFile> files;
    // The unique_ptr closes the folder handle on every return path.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(std::string(folder).c_str()), ::closedir);
    if (!dir)
        return files;
    struct stat kept {};
    // keep is resolved by stat, which follows links, and compared by identity, so the file it
    // leads to is left out; a link pointing to it is not. When stat fails, nothing is left out.
    const bool haveKeep = !keep.empty() && ::stat(std::string(keep).c_str(), &kept) == 0;
    const int dirFd = ::dirfd(dir.get());
    while (const dirent* entry = ::readdir(dir.get())) {
        struct stat st {};
        // AT_SYMLINK_NOFOLLOW records a link's own identity, so a link to a folder is listed as a
        // link. "." and ".." are skipped as folders, and entries that vanish after readdir are
        // skipped too.
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode))
            continue;
        if (haveKeep && st.st_dev == kept.st_dev && st.st_ino == kept.st_ino)
            continue;
        files.push_back({entry->d_name, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                         S_ISLNK(st.st_mode)});
    }
    return files;
}

std::size_t DeleteListedFiles(std::string_view folder, const std::vector<FolderFile>& files)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(std::string(folder).c_str()), ::closedir);
    if (!dir)
        return 0;
    const int dirFd = ::dirfd(dir.get());
    std::size_t deleted = 0;
    for (const FolderFile& file : files) {
        struct stat st {};
        // The entry is deleted only when its name still leads to the recorded device and inode; a
        // missing name or a replaced file is passed over silently.
        if (::fstatat(dirFd, file.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode) ||
            static_cast<std::uint64_t>(st.st_dev) != file.device || static_cast<std::uint64_t>(st.st_ino) != file.inode)
            continue;
        // With flags 0, unlinkat removes only non-folders; a failed unlink is not counted.
        if (::unlinkat(dirFd, file.name.c_str(), 0) == 0)
            ++deleted;
    }
    return deleted;
}

std::string ProgramDirectory()
{
    const std::string exe = ExecutablePath();
    // "./" is the fallback when the executable's path is unknown.
    if (exe.empty())
        return "./";
    // The result keeps everything up to and including the last "/". With no "/" at all, rfind
    // gives npos, and npos + 1 wraps to 0, so the result is "".
    return exe.substr(0, exe.rfind('/') + 1);
}

std::string EmptyFilePath()
{
    // A function-local static is initialised once, even with several threads. Every later call
    // returns the same string, including "" when the first attempt failed; there is no retry.
    static const std::string path = [] {
        const int fd = ::memfd_create("empty", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        if (fd < 0)
            return std::string();
        // Kept open (and so existing) until the process ends.
        if (::fcntl(fd, F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL) != 0) {
            ::close(fd);
            return std::string();
        }
        // The path reaches this process's open descriptor through /proc, and opening it opens the
        // sealed memory file.
        return "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(fd);
    }();
    return path;
}

std::string TempDirectory()
{
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    return WithSlash(tmp && *tmp ? tmp : "/tmp");
}

} // namespace platform
