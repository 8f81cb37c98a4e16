/*
 * Tests ChildProcess by running real system programs (printf, env, pwd, ls, sh, seq, sleep) and
 * checking what comes back through its output pipe. The checks cover arguments, working folder and
 * environment, inherited descriptors, exit codes, start failures, the file size limit, killing and
 * reaping, and KillProcessesByExecutable. The two helpers read the output either by polling or by
 * blocking reads. Some tests fork a separate program or leave an orphan process behind, to cover
 * processes that are not this test's own children.
 */
#include "platform/files.h"
#include "platform/process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/process_watch.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;
using testsupport::ProcessAlive;

namespace {

// Everything the child writes, read the way the downloader's log reader polls it.
std::string ReadAllPolling(ChildProcess& child, std::size_t piece)
{
    std::string out;
    // The loop keeps going while bytes remain even after the child has ended, so output written
    // just before exit is still drained. An empty chunk while the child runs simply loops again.
    while (child.IsRunning() || child.OutputWaiting() > 0) {
        std::string chunk = child.ReadAvailable(piece);
        EXPECT_LE(chunk.size(), piece);
        out += chunk;
    }
    return out;
}

std::string ReadAllBlocking(ChildProcess& child)
{
    std::string out, chunk;
    // The first empty read is taken as the end of the output, as the test at 202 expects once the
    // child is done.
    while (!(chunk = child.ReadBlocking(4096)).empty())
        out += chunk;
    return out;
}

// Builds the text seq prints: Lines(1, 3) gives "1\n2\n3\n".
std::string Lines(int from, int to)
{
    std::string s;
    for (int i = from; i <= to; ++i)
        s += std::to_string(i) + "\n";
    return s;
}

} // namespace

TEST(ChildProcess, ArgumentsReachTheProgramUnchanged)
{
    ChildProcess child;
    // printf repeats its format once per argument, so the empty last argument adds a lone "|".
    // "$HOME;x" coming back literally shows that no shell expands or splits the arguments.
    ASSERT_TRUE(child.Start({{"/usr/bin/printf", "%s|", "a b", "'q' \"d\"", "$HOME;x", "--opt=1", ""}}));
    EXPECT_EQ(ReadAllBlocking(child), "a b|'q' \"d\"|$HOME;x|--opt=1||");
    EXPECT_EQ(child.Wait(), 0);
}

TEST(ChildProcess, WorkingFolderAndEnvironment)
{
    const testsupport::TempDir dir;
    ::setenv("LANGUAGE", "es", 1);
    ::setenv("QUORVANE_KEPT", "yes", 1);
    // By their use here, the spec's fields are argv, the working folder (empty here, set at 143),
    // variables to set or override, and variable names to drop.
    ChildProcessSpec spec{{"/usr/bin/env"}, "", {{"LC_ALL", "C"}, {"QUORVANE_KEPT", "changed"}}, {"LANGUAGE"}};
    ChildProcess env;
    ASSERT_TRUE(env.Start(spec));
    // The leading "\n" lets every search be anchored as "\nNAME=", the first variable included.
    const std::string vars = "\n" + ReadAllBlocking(env);
    EXPECT_NE(vars.find("\nLC_ALL=C\n"), std::string::npos);
    EXPECT_NE(vars.find("\nQUORVANE_KEPT=changed\n"), std::string::npos);
    EXPECT_EQ(vars.find("QUORVANE_KEPT=yes"), std::string::npos);
    EXPECT_EQ(vars.find("\nLANGUAGE="), std::string::npos);
    EXPECT_NE(vars.find("\nPATH="), std::string::npos); // the rest is inherited
    ::unsetenv("LANGUAGE");
    ::unsetenv("QUORVANE_KEPT");

    ChildProcess pwd;
    ASSERT_TRUE(pwd.Start({{"/bin/pwd", "-P"}, dir.Path()}));
    EXPECT_EQ(ReadAllBlocking(pwd), std::filesystem::canonical(dir.Path()).string() + "\n");
}

TEST(ChildProcess, OnlyStandardDescriptorsReachTheChild)
{
    const int leaky = ::open("/dev/null", O_RDONLY); // deliberately without close-on-exec
    ASSERT_GE(leaky, 0);
    ChildProcess ls;
    // If the descriptor opened above leaked, it would take number 3, and ls's own folder handle
    // would become 4, so the listing would end "3\n4\n".
    ASSERT_TRUE(ls.Start({{"/bin/ls", "-1", "/proc/self/fd"}}));
    EXPECT_EQ(ReadAllBlocking(ls), "0\n1\n2\n3\n"); // 3 is ls's own listing of the folder
    ::close(leaky);

    // Standard error is discarded and standard input is empty.
    ChildProcess sh;
    // "error" goes to the discarded standard error. cat meets an empty input and returns at once
    // instead of waiting, so only "done" arrives.
    ASSERT_TRUE(sh.Start({{"/bin/sh", "-c", "echo error >&2; cat; echo done"}}));
    EXPECT_EQ(ReadAllBlocking(sh), "done\n");
}

TEST(ChildProcess, ExitCodesAndStartFailures)
{
    struct Case {
        std::vector<std::string> argv;
        int code;
    };
    // A child ended by a signal reports 128 plus the signal number, e.g. SIGTERM (15) gives 143.
    const Case cases[] = {{{"/bin/true"}, 0},
                          {{"/bin/false"}, 1},
                          {{"/bin/sh", "-c", "exit 7"}, 7},
                          {{"/bin/sh", "-c", "kill -TERM $$"}, 128 + SIGTERM}};
    for (const Case& c : cases) {
        ChildProcess child;
        ASSERT_TRUE(child.Start({c.argv}));
        EXPECT_EQ(child.Wait(), c.code) << c.argv.back();
        EXPECT_EQ(child.ExitCode(), c.code);
        EXPECT_FALSE(child.IsRunning());
    }
    const testsupport::TempDir dir;
    ASSERT_TRUE(WriteTextFile(dir.File("plain.txt"), "not a program"));
    // The three cases are a missing file, a plain text file and a folder. After a failed Start the
    // object acts as never started: Wait gives -1, ExitCode is empty and nothing can be read.
    for (const std::string& program : {dir.File("missing"), dir.File("plain.txt"), dir.Path()}) {
        ChildProcess child;
        EXPECT_FALSE(child.Start({{program}})) << program;
        EXPECT_FALSE(child.IsRunning());
        EXPECT_FALSE(child.ExitCode());
        EXPECT_EQ(child.Wait(), -1);
        EXPECT_EQ(child.ReadAvailable(10), "");
    }
    EXPECT_FALSE(ChildProcess().Start({}));

    ChildProcess twice;
    ASSERT_TRUE(twice.Start({{"/bin/true"}}));
    // A second Start on the same object is refused.
    EXPECT_FALSE(twice.Start({{"/bin/true"}}));
}

TEST(ChildProcess, PollingReadGetsEveryByteInPiecesOfTheAskedSize)
{
    ChildProcess child;
    ASSERT_TRUE(child.Start({{"/usr/bin/seq", "1", "30000"}}));
    // seq writes far more than 2048 bytes, so many reads are needed. ExitCode is set by the time
    // the loop ends, because the loop only stops once the child has stopped.
    EXPECT_EQ(ReadAllPolling(child, 2048), Lines(1, 30000));
    EXPECT_EQ(child.ExitCode(), 0);
    EXPECT_EQ(child.ReadBlocking(10), ""); // the output has ended
}

// With a file size limit, no file the child writes grows beyond it: the write past it fails
// and the child goes on (here to report it and to write a small file).
TEST(ChildProcess, AFileSizeLimitStopsEveryFileTheChildWrites)
{
    const struct {
        std::int64_t limit;
        const char* reported; // exit codes of the two writes
        std::uintmax_t size;
    } cases[] = {{0, "0 0\n", 100000}, {65536, "1 0\n", 65536}, {100000, "0 0\n", 100000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        const testsupport::TempDir dir;
        ChildProcessSpec spec{
            {"/bin/sh", "-c",
             "head -c 100000 /dev/zero > \"$0\"; a=$?; head -c 50 /dev/zero > \"$0.small\"; echo $a $?",
             dir.File("out")}};
        spec.fileSizeLimit = c.limit;
        ChildProcess child;
        ASSERT_TRUE(child.Start(spec));
        EXPECT_EQ(ReadAllBlocking(child), c.reported);
        EXPECT_EQ(child.Wait(), 0);
        EXPECT_EQ(std::filesystem::file_size(dir.File("out")), c.size);
        EXPECT_EQ(std::filesystem::file_size(dir.File("out.small")), 50u);
    }
}

TEST(ChildProcess, NonBlockingReadOfASilentChildAndKill)
{
    ChildProcess child;
    ASSERT_TRUE(child.Start({{"/bin/sleep", "30"}}));
    EXPECT_TRUE(child.IsRunning());
    EXPECT_EQ(child.OutputWaiting(), 0u);
    EXPECT_EQ(child.ReadAvailable(4096), ""); // returns at once
    EXPECT_FALSE(child.ExitCode());
    child.Kill();
    EXPECT_EQ(child.Wait(), 128 + SIGKILL);
    EXPECT_FALSE(child.IsRunning());
    child.Kill(); // harmless once ended
}

TEST(ChildProcess, DestructorEndsAndReapsARunningChild)
{
    pid_t pid = -1;
    {
        ChildProcess child;
        // exec keeps the shell's pid, so the echoed $$ is the pid of the sleeping process.
        ASSERT_TRUE(child.Start({{"/bin/sh", "-c", "echo $$; exec sleep 30"}}));
        const std::string line = child.ReadBlocking(64);
        pid = static_cast<pid_t>(std::atol(line.c_str()));
        ASSERT_GT(pid, 0);
    }
    // Signal 0 only checks that the pid exists. A zombie still holds its pid, so ESRCH also shows
    // the child was reaped.
    EXPECT_NE(::kill(pid, 0), 0); // neither running nor left as a zombie
    EXPECT_EQ(errno, ESRCH);
}

TEST(ChildProcess, KillByExecutableEndsOnlyThatFile)
{
    const testsupport::TempDir dir;
    ASSERT_TRUE(CreateFolder(dir.File("elsewhere")));
    const std::string wget = dir.File("wget.dat");
    const std::string other = dir.File("elsewhere/wget.dat");
    // Two byte-identical copies of sleep, both named wget.dat, in different folders.
    std::filesystem::copy_file("/bin/sleep", wget);
    std::filesystem::copy_file("/bin/sleep", other);

    ChildProcess first, second, survivor;
    ASSERT_TRUE(first.Start({{wget, "30"}}));
    ASSERT_TRUE(second.Start({{"wget.dat", "30"}, dir.Path()})); // by bare name in its folder
    ASSERT_TRUE(survivor.Start({{other, "30"}}));
    // One that is not our child: started in the background by a shell that then ends.
    ChildProcess launcher;
    // $! is the pid of the background sleeper. Once the shell exits, the sleeper is no longer any
    // ChildProcess's child.
    ASSERT_TRUE(launcher.Start({{"/bin/sh", "-c", "\"$0\" 30 >/dev/null & echo $!", wget}}));
    const pid_t orphan = static_cast<pid_t>(std::atol(ReadAllBlocking(launcher).c_str()));
    ASSERT_GT(orphan, 0);
    ASSERT_EQ(launcher.Wait(), 0);
    ASSERT_TRUE(ProcessAlive(orphan));

    // The "elsewhere/.." path resolves to the same file as wget. The count of 3 is first, second
    // and the orphan. The survivor runs an identical copy under another path, so matching goes by
    // file, not by contents or name.
    EXPECT_EQ(KillProcessesByExecutable(dir.File("elsewhere/../wget.dat")), 3u);
    EXPECT_EQ(first.Wait(), 128 + SIGKILL);
    EXPECT_EQ(second.Wait(), 128 + SIGKILL);
    EXPECT_FALSE(ProcessAlive(orphan));
    EXPECT_TRUE(survivor.IsRunning());

    EXPECT_EQ(KillProcessesByExecutable(dir.File("missing.dat")), 0u);
    // 0 because every process of that file is already gone.
    EXPECT_EQ(KillProcessesByExecutable(wget), 0u);
    EXPECT_TRUE(survivor.IsRunning());
}

TEST(ChildProcess, KillByExecutableNeverFollowsALinkNamedLikeTheFile)
{
    const testsupport::TempDir dir;
    ASSERT_TRUE(CreateFolder(dir.File("program")));
    ASSERT_TRUE(CreateFolder(dir.File("real")));
    const std::string sleeper = dir.File("sleeper");
    std::filesystem::copy_file("/bin/sleep", sleeper);
    // The link bears the killed file's name but points at sleeper. Killing by that path must not
    // resolve it, so the unrelated sleeper is spared and 0 is returned.
    std::filesystem::create_symlink(sleeper, dir.File("program/wget.dat"));
    ChildProcess unrelated; // the user's own program, run by its own path
    ASSERT_TRUE(unrelated.Start({{sleeper, "30"}}));
    EXPECT_EQ(KillProcessesByExecutable(dir.File("program/wget.dat")), 0u);
    EXPECT_TRUE(unrelated.IsRunning());

    // A folder reached through a link is still our own folder.
    std::filesystem::copy_file("/bin/sleep", dir.File("real/wget.dat"));
    std::filesystem::create_directory_symlink(dir.File("real"), dir.File("linked"));
    ChildProcess ours;
    ASSERT_TRUE(ours.Start({{dir.File("real/wget.dat"), "30"}}));
    // A link in the folder part is followed: linked/wget.dat reaches real/wget.dat, so exactly the
    // one process is ended.
    EXPECT_EQ(KillProcessesByExecutable(dir.File("linked/wget.dat")), 1u);
    EXPECT_EQ(ours.Wait(), 128 + SIGKILL);
    EXPECT_TRUE(unrelated.IsRunning());
}

// A program that dies (here: it is killed) takes the children that were to end with it along;
// other children live on.
TEST(ChildProcess, ChildThatEndsWithTheProgramDiesWhenTheProgramIsKilled)
{
    const testsupport::TempDir dir;
    for (const bool endWithProgram : {true, false}) {
        SCOPED_TRACE(endWithProgram);
        const std::string pidFile = dir.File(endWithProgram ? "ends" : "stays");
        // The forked process stands in as the program. It starts the child and then pauses for
        // good, until SIGKILL ends it without any cleanup.
        const pid_t program = ::fork();
        if (program == 0) {
            ChildProcessSpec spec{
                {"/bin/sh", "-c", "echo $$ > \"$0.tmp\" && mv \"$0.tmp\" \"$0\" && exec sleep 30", pidFile}};
            spec.endWithProgram = endWithProgram;
            ChildProcess child;
            if (!child.Start(spec))
                ::_exit(1);
            for (;;)
                ::pause();
        }
        ASSERT_GT(program, 0);
        int child = 0;
        // Polls until the pid file holds a positive number. The last argument bounds the wait.
        const bool started = testsupport::PollUntil(
            [&] { return (child = std::atoi(testsupport::ReadWholeFile(pidFile).c_str())) > 0; }, 20);
        ::kill(program, SIGKILL);
        ::waitpid(program, nullptr, 0);
        ASSERT_TRUE(started);
        if (endWithProgram) {
            EXPECT_TRUE(testsupport::PollUntil([&] { return !ProcessAlive(child); }, 5));
        } else {
            // A child that stays must remain alive through the whole short poll.
            EXPECT_FALSE(testsupport::PollUntil([&] { return !ProcessAlive(child); }, 0.3));
        }
        ::kill(child, SIGKILL);
    }
}
