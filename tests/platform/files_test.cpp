/*
 * Tests the platform file helpers in a fresh temporary folder per test. The tests cover telling
 * files from folders and creating folders one level at a time or as a whole tree. They also cover
 * listing and deleting, reading and writing text, refusing FIFOs, devices and oversized files,
 * atomic replacement, exclusively held output files and create-only writes. Two tests race eight
 * threads on one name to check what concurrent callers get. Where the helpers cannot show a
 * result, POSIX calls such as stat, symlink and readlink check it.
 */
#include "platform/files.h"
#include "platform/output_file.h"
#include "tests/support/hostile_files.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <thread>
#include <vector>

using namespace platform;

TEST(Files, ExistenceAndSizeTellFilesFromFolders)
{
    const testsupport::TempDir dir;
    ASSERT_TRUE(WriteTextFile(dir.File("f.txt"), "12345"));
    ASSERT_TRUE(WriteTextFile(dir.File("empty"), ""));
    ASSERT_TRUE(CreateFolder(dir.File("sub")));

    EXPECT_TRUE(FileExists(dir.File("f.txt")));
    EXPECT_FALSE(FolderExists(dir.File("f.txt")));
    EXPECT_FALSE(FileExists(dir.File("sub")));
    EXPECT_TRUE(FolderExists(dir.File("sub")));
    EXPECT_FALSE(FileExists(dir.File("missing")));
    EXPECT_FALSE(FolderExists(dir.File("missing")));

    EXPECT_EQ(FileSize(dir.File("f.txt")), 5);
    EXPECT_EQ(FileSize(dir.File("empty")), 0);
    // FileSize keeps failures apart, -2 for a folder and -1 for a missing name, so 0 always means
    // an existing empty file.
    EXPECT_EQ(FileSize(dir.File("sub")), -2);
    EXPECT_EQ(FileSize(dir.File("missing")), -1);
}

TEST(Files, FolderCreation)
{
    const testsupport::TempDir dir;
    EXPECT_TRUE(CreateFolder(dir.File("one")));
    EXPECT_FALSE(CreateFolder(dir.File("one"))); // already there
    EXPECT_FALSE(CreateFolder(dir.File("a/b"))); // one level only

    // Doubled and trailing slashes are accepted, and every missing level is made.
    EXPECT_TRUE(CreateDirectoryTree(dir.File("a/b//c/")));
    EXPECT_TRUE(FolderExists(dir.File("a/b/c")));
    // An already complete tree counts as success, unlike CreateFolder on an existing folder.
    EXPECT_TRUE(CreateDirectoryTree(dir.File("a/b/c"))); // existing tree
    ASSERT_TRUE(WriteTextFile(dir.File("file"), "x"));
    // A regular file in the way fails the tree, and so does an empty path.
    EXPECT_FALSE(CreateDirectoryTree(dir.File("file/below")));
    EXPECT_FALSE(CreateDirectoryTree(""));

    // Workers racing to make the same image folder all succeed.
    std::vector<std::thread> threads;
    // char rather than bool, because std::vector<bool> packs elements into shared bits and threads
    // writing neighbouring results would race.
    std::vector<char> ok(8, 0);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] { ok[i] = CreateDirectoryTree(dir.File("race/x/y/z")); });
    for (auto& t : threads)
        t.join();
    for (char r : ok)
        EXPECT_TRUE(r);
}

TEST(Files, DeletingFiles)
{
    const testsupport::TempDir dir;
    ASSERT_TRUE(CreateDirectoryTree(dir.File("site/imagenes")));
    for (const char* name : {"site/a.html", "site/b", "site/$LOGS_x.txt", "site/imagenes/p.jpg"})
        ASSERT_TRUE(WriteTextFile(dir.File(name), "x"));
    ASSERT_EQ(::symlink((dir.File("site/imagenes")).c_str(), (dir.File("site/link")).c_str()), 0);

    // The log file passed as the second argument survives the deletion below.
    const std::vector<FolderFile> listed = ListFilesIn(dir.File("site"), dir.File("site/$LOGS_x.txt"));
    // The link itself is deleted and not followed into the folder it points to.
    EXPECT_EQ(DeleteListedFiles(dir.File("site"), listed), 3u); // a.html, b, link
    EXPECT_TRUE(FileExists(dir.File("site/$LOGS_x.txt")));
    EXPECT_FALSE(FileExists(dir.File("site/a.html")));
    EXPECT_TRUE(FileExists(dir.File("site/imagenes/p.jpg"))); // sub-folders stay, with contents
    // A missing folder lists as empty rather than failing.
    EXPECT_TRUE(ListFilesIn(dir.File("missing")).empty());

    EXPECT_TRUE(DeleteFile(dir.File("site/$LOGS_x.txt")));
    // Deleting a file that is already gone reports false.
    EXPECT_FALSE(DeleteFile(dir.File("site/$LOGS_x.txt")));
    EXPECT_FALSE(DeleteFile(dir.File("site/imagenes"))); // never a folder
    EXPECT_TRUE(FolderExists(dir.File("site/imagenes")));
}

TEST(Files, ReadingAndWritingText)
{
    const testsupport::TempDir dir;
    // Mixed CR LF and LF endings and a non-ASCII byte sequence, to show that text passes through
    // unchanged.
    const std::string text = "l\xC3\xADnea 1\r\nline 2\n";
    ASSERT_TRUE(WriteTextFile(dir.File("t.txt"), text));
    // The size equals the byte count, so nothing is put in front of the text.
    EXPECT_EQ(FileSize(dir.File("t.txt")), static_cast<std::int64_t>(text.size())); // no byte-order mark
    EXPECT_EQ(ReadTextFile(dir.File("t.txt")), text);

    // A shorter text must truncate the old one, not overwrite its start.
    ASSERT_TRUE(WriteTextFile(dir.File("t.txt"), "short")); // replaces, not overlays
    EXPECT_EQ(ReadTextFile(dir.File("t.txt")), "short");

    // The literal is split in two so that the hex escape ends before "b".
    ASSERT_TRUE(WriteTextFile(dir.File("bad"),
                              "a\xFF"
                              "b"));
    EXPECT_EQ(ReadFileBytes(dir.File("bad")),
              "a\xFF"
              "b");
    // Unlike ReadFileBytes, ReadTextFile swaps the invalid byte for a three-byte sequence and
    // keeps the bytes around it.
    EXPECT_EQ(ReadTextFile(dir.File("bad")),
              "a\xEF\xBF\xBD"
              "b");

    // Failures come back as an empty optional: a missing file, or a folder read as bytes.
    EXPECT_FALSE(ReadTextFile(dir.File("missing")));
    EXPECT_FALSE(ReadFileBytes(dir.Path()));
    // Writing fails into a missing folder and onto the path of a folder itself.
    EXPECT_FALSE(WriteTextFile(dir.File("no/such/folder.txt"), "x"));
    EXPECT_FALSE(WriteTextFile(dir.Path(), "x"));
}

// Files in the program folder are the user's, or anyone's: a FIFO, a device or a huge file
// under a name the program reads or writes must neither hold it nor exhaust its memory.
TEST(Files, SpecialAndHugeFilesAreNeverReadOrWritten)
{
    const testsupport::TempDir dir;
    testsupport::MakeHostileFile(dir.File("fifo"), testsupport::HostileFile::Fifo);
    testsupport::MakeHostileFile(dir.File("zero"), testsupport::HostileFile::ZeroDeviceLink);
    testsupport::MakeHostileFile(dir.File("huge"), testsupport::HostileFile::Huge, "key=value");
    ASSERT_TRUE(WriteTextFile(dir.File("small"), "key=value"));
    // A symbolic link to a regular file is followed, unlike the link to the device.
    ASSERT_EQ(::symlink(dir.File("small").c_str(), dir.File("link").c_str()), 0);
    // Exactly SmallTextFileLimit bytes, to show that a file of the limit's size is still read.
    ASSERT_TRUE(WriteTextFile(dir.File("limit"), std::string(static_cast<std::size_t>(SmallTextFileLimit), 'x')));

    // Per name: whether ReadTextFile reads it under the limit, and whether ReadFileBytes reads it,
    // which it does for the huge file too.
    const struct {
        const char* name;
        bool readable; // within the small-file limit
        bool readableAnySize;
    } cases[] = {
        {"fifo", false, false}, {"zero", false, false}, {"link", true, true},
        {"huge", false, true},  {"limit", true, true},  {"small", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadTextFile(dir.File(c.name), SmallTextFileLimit).has_value(), c.readable);
        EXPECT_EQ(ReadFileBytes(dir.File(c.name)).has_value(), c.readableAnySize);
    }
    EXPECT_EQ(ReadTextFile(dir.File("link"), SmallTextFileLimit), "key=value");

    // Writing: refused at once, and the FIFO is still a FIFO.
    EXPECT_FALSE(WriteTextFile(dir.File("fifo"), "x"));
    // OutputFile refuses the device link as well.
    EXPECT_FALSE(OutputFile().Create(dir.File("zero")));
    struct stat st {};
    // stat shows that the refused write left the FIFO a FIFO.
    ASSERT_EQ(::stat(dir.File("fifo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    // Replacing the file as a whole takes the name over.
    EXPECT_TRUE(WriteFileAtomically(dir.File("fifo"), "new"));
    EXPECT_EQ(ReadTextFile(dir.File("fifo"), SmallTextFileLimit), "new");
}

TEST(Files, EmptyFileStaysEmpty)
{
    // EmptyFilePath gives the same path on each call, to an existing zero-byte file.
    const std::string path = EmptyFilePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(EmptyFilePath(), path);
    EXPECT_TRUE(FileExists(path));
    EXPECT_EQ(FileSize(path), 0);
    EXPECT_EQ(ReadFileBytes(path), "");
    EXPECT_FALSE(WriteTextFile(path, "verbose = off\n")); // sealed against every change
    // The refused write left the size at 0.
    EXPECT_EQ(FileSize(path), 0);
}

TEST(Files, AtomicWriteReplacesWholeFileAndLeavesNoTemporary)
{
    const testsupport::TempDir dir;
    ASSERT_TRUE(WriteTextFile(dir.File("cfg"), "old contents"));
    // Permissions set before the replacement must survive it.
    ASSERT_EQ(::chmod((dir.File("cfg")).c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomically(dir.File("cfg"), "new"));
    EXPECT_EQ(ReadTextFile(dir.File("cfg")), "new");
    struct stat st {};
    ASSERT_EQ(::stat((dir.File("cfg")).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Listing the folder without cfg finds nothing, so no temporary file was left behind.
    EXPECT_TRUE(ListFilesIn(dir.Path(), dir.File("cfg")).empty()); // nothing else was left behind
    EXPECT_FALSE(WriteFileAtomically(dir.File("no/cfg"), "x"));
}

TEST(Files, OutputFileIsHeldExclusively)
{
    const testsupport::TempDir dir;
    const std::string path = dir.File("doc.html");
    {
        // first holds the file open until the end of the block.
        OutputFile first;
        ASSERT_TRUE(first.Create(path));
        ASSERT_TRUE(first.Write("<h1>A</h1>\n"));

        OutputFile second;
        EXPECT_FALSE(second.Create(path));    // another worker cannot take it
        EXPECT_FALSE(second.CreateNew(path)); // nor create it anew
        EXPECT_FALSE(second.Write("x"));
        // While first holds the path, reads and whole-file writes by other callers fail too.
        EXPECT_FALSE(ReadTextFile(path)); // held open elsewhere
        EXPECT_FALSE(WriteTextFile(path, "y"));
        EXPECT_TRUE(first.Write("body"));
    }
    // Leaving the block closes first, and the file keeps both writes.
    EXPECT_EQ(ReadTextFile(path), "<h1>A</h1>\nbody"); // the refused opens did not empty it

    OutputFile again;
    // Create on a closed, existing file truncates it to zero bytes.
    EXPECT_TRUE(again.Create(path)); // once closed, the later writer replaces it
    again.Close();
    EXPECT_EQ(FileSize(path), 0);

    OutputFile fresh;
    EXPECT_TRUE(fresh.CreateNew(dir.File("new.jpg")));
    // CreateNew refuses a name that exists, here one still held open by fresh.
    EXPECT_FALSE(OutputFile().CreateNew(dir.File("new.jpg")));
}

TEST(Files, ProgramAndTempDirectories)
{
    const std::string program = ProgramDirectory();
    ASSERT_FALSE(program.empty());
    // ProgramDirectory is an absolute path that ends in '/'.
    EXPECT_EQ(program.back(), '/');
    EXPECT_EQ(program.front(), '/');
    EXPECT_TRUE(FolderExists(program));
    // readlink adds no terminator, so the buffer starts zeroed and one byte is kept back.
    char self[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
    // rfind(program, 0) returns 0 only when the executable's path starts with the program
    // directory.
    EXPECT_EQ(std::string(self).rfind(program, 0), 0u);

    const std::string temp = TempDirectory();
    EXPECT_EQ(temp.back(), '/');
    EXPECT_TRUE(FolderExists(temp));
}

TEST(Files, NewFileIsCreatedWholeOnlyWhenTheNameIsFree)
{
    const testsupport::TempDir dir;
    const std::string path = dir.File("photo.jpg");
    // The explicit length 4 keeps the embedded NUL byte in the data.
    EXPECT_TRUE(WriteNewFile(path, std::string("\xFF\xD8\0x", 4)));
    EXPECT_EQ(*ReadFileBytes(path), std::string("\xFF\xD8\0x", 4));
    // A second write to a taken name fails and leaves the first contents as they were.
    EXPECT_FALSE(WriteNewFile(path, "other"));
    EXPECT_EQ(*ReadFileBytes(path), std::string("\xFF\xD8\0x", 4));

    // A dangling link is a name taken: nothing is written through it.
    ASSERT_EQ(::symlink(dir.File("target").c_str(), dir.File("link.png").c_str()), 0);
    EXPECT_FALSE(WriteNewFile(dir.File("link.png"), "x"));
    EXPECT_FALSE(FileExists(dir.File("target")));

    // A 255-character name, the usual longest single name on Linux file systems, is accepted.
    EXPECT_TRUE(WriteNewFile(dir.File(std::string(255, 'n')), "long name"));
    EXPECT_FALSE(WriteNewFile(dir.File("no-folder/x.png"), "x"));

    // Racing writers: exactly one creates the file, and no temporary file stays.
    std::vector<std::thread> threads;
    std::vector<char> created(8, 0);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] { created[i] = WriteNewFile(dir.File("race.png"), std::string(100000, 'a' + i)); });
    for (auto& t : threads)
        t.join();
    // Counts the threads that reported creating the file.
    EXPECT_EQ(std::count(created.begin(), created.end(), 1), 1);
    const std::string bytes = *ReadFileBytes(dir.File("race.png"));
    // The file holds one thread's data whole.
    EXPECT_EQ(bytes, std::string(100000, bytes[0]));
    // Every directory entry is counted, so a leftover temporary file would raise the count.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        ++entries;
    EXPECT_EQ(entries, 4u); // photo.jpg, link.png, the long name, race.png
}
