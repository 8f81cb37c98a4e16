#pragma once
// RAII owner of a file open for writing, held exclusively: while one OutputFile has a file
// open, no other OutputFile (in this or another process) can open it, and the readers of
// platform/files.h refuse it. The lock is advisory, so outside programs are not stopped.
#include <string_view>

namespace platform {

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates the file or empties an existing one. False when it cannot be created, is held,
    // or is not a regular file (a FIFO or a device of that name is left alone, never waited on).
    bool Create(std::string_view path);
    // Creates the file only when nothing of that name exists yet.
    bool CreateNew(std::string_view path);
    bool IsOpen() const { return fd_ >= 0; }
    // Whether `path` names the file held open here (under any name that leads to it).
    bool Holds(std::string_view path) const;
    // Writes all bytes; false on a write error or when no file is open.
    bool Write(std::string_view bytes);
    void Close();

private:
    bool Open(std::string_view path, bool mustBeNew);
    int fd_ = -1;
};

} // namespace platform
