#pragma once
// Fixtures of the crawl tests: a temporary program folder, files in it.
#include "app/frame_globals.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace crawl_test {

// The downloader that the build put into the program folder.
inline std::string BuiltWget()
{
    return testsupport::ProgramDir() + "/wget.dat";
}

// A fresh temporary folder that serves as the program folder for one test.
class ProgramDirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device random;
        dir_ = std::filesystem::temp_directory_path() /
               ("quorvane-crawl-" + std::to_string(random()) + "-" + std::to_string(random()));
        std::filesystem::create_directories(dir_);
        savedProgramDir_ = app::ProgramDir;
        app::ProgramDir = dir_.string() + "/";
    }
    void TearDown() override
    {
        app::ProgramDir = savedProgramDir_;
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
    void WriteFile(const std::string& name, const std::string& bytes) const
    {
        std::ofstream out(dir_ / name, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    std::string ReadFile(const std::string& name) const
    {
        std::ifstream in(dir_ / name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // A copy of its own: ending stray downloaders must not touch other tests' crawls.
    void CopyWget() const { std::filesystem::copy_file(BuiltWget(), dir_ / "wget.dat"); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }
    void MakeFolder(const std::string& name) const { std::filesystem::create_directories(dir_ / name); }

    std::filesystem::path dir_;
    std::string savedProgramDir_;
};

} // namespace crawl_test
