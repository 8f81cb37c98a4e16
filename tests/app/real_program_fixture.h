#pragma once
// The real program started under Xvfb (run_program.sh) from a temporary program folder that
// holds the program, its downloader and its spreadsheet module, with another folder as its current folder, against
// a local maker's site or none.
#include "tests/support/file_bytes.h"
#include "tests/support/local_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>

class RealProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        exe_ = std::filesystem::path(program_.Path()) / "quorvane";
        std::filesystem::copy_file(std::filesystem::path(testsupport::ProgramDir()) / "quorvane", exe_);
        // A program folder as installed: the downloader and the spreadsheet module beside the program.
        for (const char* name : {"wget.dat", "libxl.so"})
            std::filesystem::copy_file(std::filesystem::path(testsupport::ProgramDir()) / name,
                                       std::filesystem::path(program_.Path()) / name);
    }

    // Runs the program until `ready` says the test has seen what it waits for (or at once),
    // then ends it the given way ("close", "quit", or "answer", "click" or "drag" with what
    // run_program.sh takes with them in `boxTitles`). `environment` adds "NAME=value" words to the program's
    // environment. The program's exit code, or nothing when it did not end.
    std::optional<int> Run(const std::string& how, const testsupport::LocalServer* server,
                           const std::function<bool(const testsupport::LocalServer&)>& ready,
                           const std::string& boxTitles = "", const std::string& environment = "")
    {
        namespace fs = std::filesystem;
        const fs::path go = fs::path(scratch_.Path()) / "go";
        const fs::path result = fs::path(scratch_.Path()) / "result";
        fs::remove(go);
        for (const char* suffix : {"", ".boxes", ".windows", ".drag"})
            fs::remove(result.string() + suffix);
        const std::string source = testsupport::SourceDir();
        const std::string site = server != nullptr ? "QUORVANE_SITE=" + server->BaseUrl() : "-u QUORVANE_SITE";
        const std::string command = "env " + site + " " + environment + " bash '" + source +
                                    "/tests/app/run_program.sh' '" + exe_.string() + "' '" + work_.Path() + "' '" +
                                    go.string() + "' '" + result.string() + "' " + how +
                                    (boxTitles.empty() ? "" : " '" + boxTitles + "'") + " >/dev/null 2>&1 &";
        if (std::system(command.c_str()) != 0)
            return std::nullopt;
        for (int turn = 0; turn < 600 && server != nullptr && ready != nullptr && !ready(*server); ++turn)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        testsupport::WriteWholeFile(go, "");
        for (int turn = 0; turn < 1200 && !fs::exists(result); ++turn)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the line is complete
        const std::string code = testsupport::ReadWholeFile(result);
        if (code.empty() || code.starts_with("timeout"))
            return std::nullopt;
        return std::stoi(code);
    }

    std::filesystem::path InProgram(const std::string& name) const
    {
        return std::filesystem::path(program_.Path()) / name;
    }

    // What the program folder holds, without what every start makes (its folders and the
    // settings file written at the end).
    std::map<std::string, std::string> ProgramFolder() const
    {
        std::map<std::string, std::string> contents = testsupport::FolderContents(program_.Path());
        std::erase_if(contents, [](const auto& entry) {
            return entry.first == "Quorvane.cfg" || entry.first == "Sites" || entry.first == "Projects";
        });
        return contents;
    }

    testsupport::TempDir program_;
    testsupport::TempDir work_;
    testsupport::TempDir site_;
    testsupport::TempDir scratch_;
    std::filesystem::path exe_;
};
