// Putting program files into place, the private temporary folder, and the running program's
// own path, parameters and detached starts.
#include "platform/file_install.h"
#include "platform/running_program.h"
#include "platform/temp_folder.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <sys/stat.h>

using namespace platform;
namespace fs = std::filesystem;

TEST(ProgramFiles, MoveNeverReplacesWhatIsThere)
{
    const testsupport::TempDir dir;
    testsupport::WriteWholeFile(dir.File("new"), "new");
    testsupport::WriteWholeFile(dir.File("old"), "old");
    EXPECT_FALSE(MoveFileNoReplace(dir.File("new"), dir.File("old")));
    EXPECT_EQ(testsupport::ReadWholeFile(dir.File("old")), "old");
    EXPECT_EQ(testsupport::ReadWholeFile(dir.File("new")), "new");
    EXPECT_TRUE(MoveFileNoReplace(dir.File("new"), dir.File("free")));
    EXPECT_EQ(testsupport::ReadWholeFile(dir.File("free")), "new");
    EXPECT_FALSE(fs::exists(dir.File("new")));
    EXPECT_FALSE(MoveFileNoReplace(dir.File("missing"), dir.File("other")));
}

TEST(ProgramFiles, ExecutePermissionFollowsReadPermission)
{
    const testsupport::TempDir dir;
    testsupport::WriteWholeFile(dir.File("tool"), "#!/bin/sh\n");
    ASSERT_EQ(chmod(dir.File("tool").c_str(), 0640), 0);
    EXPECT_FALSE(IsExecutable(dir.File("tool")));
    EXPECT_TRUE(MakeExecutable(dir.File("tool")));
    EXPECT_TRUE(IsExecutable(dir.File("tool")));
    struct stat st {};
    ASSERT_EQ(stat(dir.File("tool").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0750u);
    // Neither a folder nor a link (whose target may lie anywhere) is changed.
    fs::create_directory(dir.File("folder"));
    EXPECT_FALSE(MakeExecutable(dir.File("folder")));
    testsupport::WriteWholeFile(dir.File("target"), "data");
    ASSERT_EQ(chmod(dir.File("target").c_str(), 0644), 0);
    fs::create_symlink(dir.File("target"), dir.File("link"));
    EXPECT_FALSE(MakeExecutable(dir.File("link")));
    EXPECT_FALSE(IsExecutable(dir.File("target")));
    EXPECT_FALSE(MakeExecutable(dir.File("missing")));
}

TEST(ProgramFiles, PrivateTempFolderIsOnlyOursAndGoesWithItsContents)
{
    const testsupport::TempDir outside;
    testsupport::WriteWholeFile(outside.File("keep"), "keep");
    std::string path;
    {
        const PrivateTempFolder folder;
        ASSERT_TRUE(folder.Made());
        path = folder.Path();
        ASSERT_TRUE(path.ends_with("/"));
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        testsupport::WriteWholeFile(path + "$vaqupdate.tmp", "list");
        fs::create_directory(path + "sub");
        fs::create_symlink(outside.Path(), path + "link");
    }
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(testsupport::ReadWholeFile(outside.File("keep")), "keep"); // a link is removed, not followed
}

TEST(RunningProgram, PathAndParameters)
{
    EXPECT_EQ(fs::path(ExecutablePath()).filename(), "platform_tests");
    EXPECT_EQ(fs::path(ProgramParameter(0)).filename(), "platform_tests");
    EXPECT_EQ(ProgramParameter(1000), "");
}

TEST(RunningProgram, DetachedStartRunsOnItsOwn)
{
    const testsupport::TempDir dir;
    EXPECT_TRUE(StartDetachedProgram({"/bin/sh", "-c", "echo \"$0\" > '" + dir.File("ran") + "'", "-update"}));
    for (int turn = 0; turn < 100 && testsupport::ReadWholeFile(dir.File("ran")).empty(); ++turn)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(testsupport::ReadWholeFile(dir.File("ran")), "-update\n");
    EXPECT_FALSE(StartDetachedProgram({dir.File("no-such-program"), "-update"}));
    EXPECT_FALSE(StartDetachedProgram({}));
}
