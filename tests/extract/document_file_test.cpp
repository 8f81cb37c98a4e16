// Document files held without sharing among the page workers of this process.
#include "extract/document_file.h"

#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using extract::DocumentFile;

TEST(DocumentFile, ASecondWriterOfTheSameNameFailsAndTouchesNothing)
{
    const testsupport::TempDir dir;
    const std::string path = dir.File("a-b.html");
    DocumentFile first, second;
    ASSERT_TRUE(first.Create(path));
    ASSERT_TRUE(first.Write("first"));
    EXPECT_FALSE(second.Create(path));
    EXPECT_FALSE(second.Write("second"));
    EXPECT_EQ(testsupport::ReadWholeFile(path), "first");

    // Once the first is closed, the next one replaces the file.
    first.Close();
    ASSERT_TRUE(second.Create(path));
    ASSERT_TRUE(second.Write("2"));
    second.Close();
    EXPECT_EQ(testsupport::ReadWholeFile(path), "2");

    // A discarded document is gone and its name free again.
    ASSERT_TRUE(first.Create(path));
    first.Discard();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(second.Create(path));
}

TEST(DocumentFile, NamesTheFileSystemRefusesAreNotCreated)
{
    const testsupport::TempDir dir;
    DocumentFile file;
    EXPECT_FALSE(file.Create(dir.File(std::string(256, 'x'))));
    EXPECT_FALSE(file.Create(dir.File("missing-folder/a.html")));
    EXPECT_FALSE(file.Create(dir.File(std::string("a\0b.html", 8))));
    EXPECT_FALSE(std::filesystem::exists(dir.File("a")));
    EXPECT_TRUE(file.Create(dir.File(std::string(255, 'x'))));
}

} // namespace
