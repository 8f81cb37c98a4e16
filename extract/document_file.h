#pragma once
// A document file open for writing, held without sharing among the page workers: while one
// worker has a document open, another worker cannot create a file of the same name (pages
// that differ only in their query get the same name), so it writes no document instead of
// mixing its text into the first one. When they do not overlap, the later one replaces the
// file.
#include "platform/output_file.h"

#include <string>
#include <string_view>

namespace extract {

class DocumentFile {
public:
    DocumentFile() = default;
    ~DocumentFile();
    DocumentFile(const DocumentFile&) = delete;
    DocumentFile& operator=(const DocumentFile&) = delete;

    // Creates the file, or empties an existing one. False when another DocumentFile has it
    // open, or the file system refuses it (a name over 255 bytes, a missing folder).
    bool Create(const std::string& path);
    bool Write(std::string_view text);
    // Closes the file; it stays.
    void Close();
    // Closes and deletes the file.
    void Discard();

private:
    std::string path_; // empty while no file is open
    platform::OutputFile file_;
};

} // namespace extract
