/*
 * Points core::ProgramDir at the fixture's TempDir for each test and restores the saved value in
 * TearDown; the helpers take names relative to that folder.
 */
#pragma once
// A fresh temporary folder serving as the program folder (core::ProgramDir) for one test.
#include "core/program_state.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace testsupport {

class ProgramDirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedProgramDir_ = core::ProgramDir;
        // ProgramDir gets a trailing "/" because TempDir paths have none.
        core::ProgramDir = dir_.string() + "/";
    }
    void TearDown() override { core::ProgramDir = savedProgramDir_; }

    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
    void WriteFile(const std::string& name, const std::string& bytes) const { WriteWholeFile(PathOf(name), bytes); }
    std::string ReadFile(const std::string& name) const { return ReadWholeFile(PathOf(name)); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }
    void MakeFolder(const std::string& name) const { std::filesystem::create_directories(dir_ / name); }

    TempDir temp_;
    // dir_ is declared after temp_, so the folder already exists when dir_ is initialised from it.
    std::filesystem::path dir_{temp_.Path()};
    std::string savedProgramDir_;
};

} // namespace testsupport
