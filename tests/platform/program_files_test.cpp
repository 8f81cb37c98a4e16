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

// The executable's second name and its replacement: a second name (or a copy) never takes a
// name that exists, whatever it is; a rename over a name replaces a file or a link itself.
TEST(ProgramFiles, ASecondNameNeverReplacesAndARenameOverReplacesInOneStep)
{
    const testsupport::TempDir dir;
    testsupport::WriteWholeFile(dir.File("program"), "old build");
    ASSERT_EQ(chmod(dir.File("program").c_str(), 0755), 0);
    testsupport::WriteWholeFile(dir.File("taken"), "");
    fs::create_symlink(dir.File("nowhere"), dir.File("dangling"));
    for (const auto second : {LinkOrCopyNoReplace, CopyFileNoReplace}) {
        EXPECT_FALSE(second(dir.File("program"), dir.File("taken")));
        EXPECT_EQ(testsupport::ReadWholeFile(dir.File("taken")), "");
        EXPECT_FALSE(second(dir.File("program"), dir.File("dangling")));
        EXPECT_FALSE(NameExists(dir.File("nowhere")));
        EXPECT_FALSE(second(dir.File("missing"), dir.File("free")));
        EXPECT_FALSE(NameExists(dir.File("free")));
    }
    struct stat program {
    }, linked{}, copied{};
    ASSERT_TRUE(LinkOrCopyNoReplace(dir.File("program"), dir.File("linked")));
    ASSERT_TRUE(CopyFileNoReplace(dir.File("program"), dir.File("copied")));
    ASSERT_EQ(stat(dir.File("program").c_str(), &program), 0);
    ASSERT_EQ(stat(dir.File("linked").c_str(), &linked), 0);
    ASSERT_EQ(stat(dir.File("copied").c_str(), &copied), 0);
    EXPECT_EQ(linked.st_ino, program.st_ino);
    EXPECT_NE(copied.st_ino, program.st_ino);
    EXPECT_EQ(testsupport::ReadWholeFile(dir.File("copied")), "old build");
    EXPECT_TRUE(IsExecutable(dir.File("copied"))); // it may stand in for the program
    // A link is no file to copy: its target may lie anywhere.
    fs::create_symlink(dir.File("program"), dir.File("to-program"));
    EXPECT_FALSE(CopyFileNoReplace(dir.File("to-program"), dir.File("free")));
    EXPECT_FALSE(NameExists(dir.File("free")));

    testsupport::WriteWholeFile(dir.File("new"), "new build");
    EXPECT_TRUE(MoveFileReplacing(dir.File("new"), dir.File("program")));
    EXPECT_EQ(testsupport::ReadWholeFile(dir.File("program")), "new build");
    EXPECT_EQ(testsupport::ReadWholeFile(dir.File("linked")), "old build");
    EXPECT_TRUE(MoveFileReplacing(dir.File("copied"), dir.File("to-program")));
    EXPECT_FALSE(fs::is_symlink(dir.File("to-program")));
    EXPECT_EQ(testsupport::ReadWholeFile(dir.File("program")), "new build");
    EXPECT_FALSE(MoveFileReplacing(dir.File("missing"), dir.File("program")));
    EXPECT_EQ(testsupport::ReadWholeFile(dir.File("program")), "new build");
}

TEST(ProgramFiles, WhatANameStandsFor)
{
    const testsupport::TempDir dir;
    fs::create_directory(dir.File("folder"));
    fs::create_symlink(dir.File("folder"), dir.File("to-folder"));
    fs::create_symlink(dir.File("nowhere"), dir.File("dangling"));
    EXPECT_TRUE(NameExists(dir.File("dangling"))); // a link to nothing is a name all the same
    EXPECT_FALSE(NameExists(dir.File("nowhere")));
    EXPECT_TRUE(IsFolderItself(dir.File("folder")));
    EXPECT_FALSE(IsFolderItself(dir.File("to-folder")));
    const std::string real = fs::canonical(dir.Path()).string();
    EXPECT_EQ(ResolvedPath(dir.File("to-folder/.")), real + "/folder");
    EXPECT_EQ(ResolvedPath(dir.File("folder/../to-folder/")), real + "/folder");
    EXPECT_EQ(ResolvedPath(dir.File("dangling")), "");
}

TEST(ProgramFiles, ExecutePermissionFollowsReadPermission)
{
    const testsupport::TempDir dir;
    testsupport::WriteWholeFile(dir.File("tool"), "#!/bin/sh\n");
    ASSERT_EQ(chmod(dir.File("tool").c_str(), 0640), 0);
    EXPECT_TRUE(MakeExecutable(dir.File("tool")));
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
    ASSERT_EQ(stat(dir.File("target").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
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

// Folders left behind by a program that was killed are told from those in use by their lock.
TEST(ProgramFiles, AbandonedPrivateFoldersAreTheUnlockedOnesOfTheirNameForm)
{
    const testsupport::TempDir parent;
    const std::string dir = parent.Path() + "/";
    std::string inUsePath;
    {
        PrivateTempFolder kept(dir, ".work-");
        ASSERT_TRUE(kept.Made());
        testsupport::WriteWholeFile(kept.Path() + "journal", "x");
        kept.Keep(); // as a program that ended without removing it
    }
    const PrivateTempFolder inUse(dir, ".work-");
    ASSERT_TRUE(inUse.Made());
    inUsePath = inUse.Path();
    fs::create_directory(dir + ".work-notmine"); // not of the name form
    fs::create_directory(dir + ".work-abc123");  // of the form, not private
    ASSERT_EQ(chmod((dir + ".work-abc123").c_str(), 0755), 0);
    fs::create_directory(dir + "other-abc123");
    std::vector<PrivateTempFolder> abandoned = PrivateTempFolder::Abandoned(dir, ".work-");
    ASSERT_EQ(abandoned.size(), 1u);
    const std::string found = abandoned[0].Path();
    EXPECT_NE(found, inUsePath);
    EXPECT_EQ(testsupport::ReadWholeFile(found + "journal"), "x");
    abandoned.clear(); // now owned here: removed with its owner
    EXPECT_FALSE(fs::exists(found));
    EXPECT_TRUE(fs::exists(inUsePath));
    EXPECT_TRUE(fs::exists(dir + ".work-notmine"));
    EXPECT_TRUE(fs::exists(dir + ".work-abc123"));
}

// A way out that runs no destructors still removes the folders of the process that ends, and
// only those: a forked child leaves its parent's alone.
TEST(ProgramFiles, PrivateFoldersGoWhenTheProcessEndsWithoutUnwinding)
{
    const testsupport::TempDir parent;
    const std::string dir = parent.Path() + "/";
    const PrivateTempFolder parents(dir, "mine-");
    ASSERT_TRUE(parents.Made());
    EXPECT_EXIT(
        {
            const PrivateTempFolder childs(dir, "childs-");
            testsupport::WriteWholeFile(dir + "child-made", childs.Path());
            RemoveTempFoldersOfThisProcess();
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
    const std::string childs = testsupport::ReadWholeFile(dir + "child-made");
    ASSERT_FALSE(childs.empty());
    EXPECT_FALSE(fs::exists(childs));
    EXPECT_TRUE(fs::exists(parents.Path()));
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
