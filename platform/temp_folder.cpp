#include "platform/temp_folder.h"

#include "platform/files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr std::size_t kRandomLength = 6; // as mkdtemp writes them

struct OwnedFolder {
    std::string path;
    pid_t owner;
};

// Never destroyed: EndProgram may run while static destructors would.
std::mutex& RegistryMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::vector<OwnedFolder>& Registry()
{
    static auto* folders = new std::vector<OwnedFolder>;
    return *folders;
}

void Register(const std::string& path)
{
    const std::lock_guard<std::mutex> lock(RegistryMutex());
    Registry().push_back({path, ::getpid()});
}

void Unregister(const std::string& path)
{
    const std::lock_guard<std::mutex> lock(RegistryMutex());
    std::erase_if(Registry(), [&](const OwnedFolder& folder) { return folder.path == path; });
}

void RemoveTree(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored); // links inside are removed, never followed
}

// The folder opened and locked for this process; -1 when it is not a folder or another
// living process holds its lock.
int LockFolder(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool HasOwnNameForm(std::string_view name, std::string_view prefix)
{
    return name.size() == prefix.size() + kRandomLength && name.starts_with(prefix) &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Renames a folder only to a free name (a plain rename would replace an empty folder there).
bool RenameFolderToFreeName(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    struct stat st {};
    // A file system without that kind of rename.
    return errno == EINVAL && ::lstat(to.c_str(), &st) != 0 && errno == ENOENT &&
           ::rename(from.c_str(), to.c_str()) == 0;
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

} // namespace

PrivateTempFolder::PrivateTempFolder() : PrivateTempFolder(TempDirectory(), TempFolderPrefix) {}

PrivateTempFolder::PrivateTempFolder(std::string_view parent, std::string_view prefix)
{
    // Made under a name of another form and locked before it takes its own, so that a folder of
    // its own name form without a lock is always one whose owner has gone.
    const std::string base = std::string(parent) + std::string(prefix);
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
        std::string making = base + "new-XXXXXX";
        if (::mkdtemp(making.data()) == nullptr) // mode 0700
            return;
        const int lock = LockFolder(making);
        const std::string path = base + making.substr(making.size() - kRandomLength);
        if (lock >= 0 && RenameFolderToFreeName(making, path)) {
            path_ = path + "/";
            lock_ = lock;
            Register(path_);
            return;
        }
        const int error = errno;
        if (lock >= 0)
            ::close(lock);
        ::rmdir(making.c_str());
        if (lock < 0 || error != EEXIST)
            return;
    }
}

PrivateTempFolder::PrivateTempFolder(std::string path, int lock) : path_(std::move(path)), lock_(lock)
{
    Register(path_);
}

PrivateTempFolder::PrivateTempFolder(PrivateTempFolder&& other) noexcept
    : path_(std::exchange(other.path_, {})), lock_(std::exchange(other.lock_, -1))
{
}

PrivateTempFolder::~PrivateTempFolder()
{
    Release();
}

void PrivateTempFolder::Release()
{
    if (!path_.empty()) {
        Unregister(path_);
        RemoveTree(path_);
        path_.clear();
    }
    if (lock_ >= 0)
        ::close(lock_);
    lock_ = -1;
}

void PrivateTempFolder::Remove()
{
    Release();
}

void PrivateTempFolder::Keep()
{
    if (!path_.empty())
        Unregister(path_);
    path_.clear();
    if (lock_ >= 0)
        ::close(lock_);
    lock_ = -1;
}

std::vector<PrivateTempFolder> PrivateTempFolder::Abandoned(std::string_view parent, std::string_view prefix)
{
    std::vector<PrivateTempFolder> found;
    const std::string folder(parent);
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
    if (!dir)
        return found;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (!HasOwnNameForm(name, prefix))
            continue;
        const std::string path = folder + std::string(name);
        const int lock = LockFolder(path);
        if (lock < 0)
            continue;
        struct stat st {};
        if (::fstat(lock, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
            ::close(lock);
            continue;
        }
        found.push_back(PrivateTempFolder(path + "/", lock));
    }
    return found;
}

void RemoveTempFoldersOfThisProcess()
{
    const std::lock_guard<std::mutex> lock(RegistryMutex());
    const pid_t self = ::getpid();
    std::erase_if(Registry(), [&](const OwnedFolder& folder) {
        if (folder.owner != self)
            return false;
        RemoveTree(folder.path);
        return true;
    });
}

} // namespace platform
