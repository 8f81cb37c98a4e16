/*
 * Gives each test a new, randomly named folder under the system temporary directory and points
 * app::ProgramDir at it with a trailing slash. The previous ProgramDir is restored and the folder
 * deleted afterwards. WriteFile and ReadFile move raw bytes in and out of that folder.
 */
#pragma once
// A fresh temporary folder serving as the program folder for one test.
#include "app/frame_globals.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

class ProgramDirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device random;
        dir_ = std::filesystem::temp_directory_path()
            / ("quorvane-app-" + std::to_string(random()) + "-" + std::to_string(random()));
        std::filesystem::create_directories(dir_);
        savedProgramDir_ = app::ProgramDir;
        app::ProgramDir = dir_.string() + "/";
    }
    void TearDown() override
    {
        app::ProgramDir = savedProgramDir_;
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::filesystem::remove_all(dir_, ec);
    }

    void WriteFile(const std::string& name, const std::string& bytes) const
    {
        std::ofstream out(dir_ / name, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    std::string ReadFile(const std::string& name) const
    {
        std::ifstream in(dir_ / name, std::ios::binary);
        // A file that is missing or unreadable reads as an empty string.
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    std::filesystem::path dir_;
    std::string savedProgramDir_;
};
