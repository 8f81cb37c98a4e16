#pragma once
// Whole files as bytes, for tests that check what the program wrote or prepare what it reads.
#include <string>

namespace testsupport {

// The file's bytes; "" when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// Replaces the file with `bytes`, creating the folders above it.
void WriteWholeFile(const std::string& path, const std::string& bytes);

} // namespace testsupport
