#pragma once
// Files that stand where the program expects one of its small text files (settings, language
// texts, URL filters, keys): a FIFO that nobody writes to, a link to a device that never
// ends, and a regular file far too large to be one of them.
#include <array>
#include <string>
#include <string_view>

namespace testsupport {

enum class HostileFile { Fifo, ZeroDeviceLink, Huge };

inline constexpr std::array<HostileFile, 3> AllHostileFiles = {HostileFile::Fifo, HostileFile::ZeroDeviceLink,
                                                               HostileFile::Huge};

const char* HostileFileName(HostileFile kind);

// Makes `path` (replacing what is there) the given kind of file. A huge file begins with
// `firstBytes` (so that a reader which does not refuse it would find valid content) and takes
// no disk space.
void MakeHostileFile(const std::string& path, HostileFile kind, std::string_view firstBytes = {});

} // namespace testsupport
