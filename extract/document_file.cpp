#include "extract/document_file.h"

#include "platform/files.h"

#include <mutex>
#include <set>

namespace extract {

namespace {

// The paths of the documents open for writing in this process.
std::mutex OpenDocumentsLock;
std::set<std::string, std::less<>> OpenDocuments;

bool Register(const std::string& path)
{
    const std::lock_guard<std::mutex> lock(OpenDocumentsLock);
    return OpenDocuments.insert(path).second;
}

void Unregister(const std::string& path)
{
    const std::lock_guard<std::mutex> lock(OpenDocumentsLock);
    OpenDocuments.erase(path);
}

} // namespace

DocumentFile::~DocumentFile()
{
    Close();
}

bool DocumentFile::Create(const std::string& path)
{
    Close();
    // A NUL would cut the name short on its way to the file system.
    if (path.empty() || path.find('\0') != std::string::npos || !Register(path))
        return false;
    if (!file_.Create(path)) {
        Unregister(path);
        return false;
    }
    path_ = path;
    return true;
}

bool DocumentFile::Write(std::string_view text)
{
    return file_.Write(text);
}

void DocumentFile::Close()
{
    if (path_.empty())
        return;
    file_.Close();
    Unregister(path_);
    path_.clear();
}

void DocumentFile::Discard()
{
    if (path_.empty())
        return;
    file_.Close();
    platform::DeleteFile(path_);
    Unregister(path_);
    path_.clear();
}

} // namespace extract
