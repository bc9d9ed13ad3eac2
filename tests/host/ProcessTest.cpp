// Starting programs with argument lists, never through a shell.
#include "host/FileSystem.h"
#include "host/Process.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

// A program that writes its arguments, one per line, into a file beside it.
std::string ArgumentRecorder(const TempDir& folder)
{
    // The script writes each argument on its own line to its own path plus ".out". The space in
    // its name would split the path if the call went through a shell.
    const std::string program =
        folder.Put("record args", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.out\"\n");
    // owner_all makes the script executable by its owner.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    return program;
}

TEST(Process, RunProgramPassesArgumentsAsTheyAreAndTellsTheExitCode)
{
    TempDir folder;
    const std::string program = ArgumentRecorder(folder);
    int exitCode = -1;
    // A shell would expand "$HOME;`id`". It comes back verbatim, and the empty argument comes back
    // as an empty line.
    ASSERT_TRUE(host::RunProgram({program, "two words", "$HOME;`id`", ""}, exitCode));
    EXPECT_EQ(0, exitCode);
    std::string recorded;
    ASSERT_TRUE(host::ReadFile(program + ".out", recorded));
    EXPECT_EQ("two words\n$HOME;`id`\n\n", recorded);

    // false exits with 1, so a run that starts counts as true even with a nonzero exit code.
    ASSERT_TRUE(host::RunProgram({"false"}, exitCode));  // found in PATH
    EXPECT_EQ(1, exitCode);
    // A missing program and an empty argument list return false instead of an exit code.
    EXPECT_FALSE(host::RunProgram({folder.Path() + "/missing"}, exitCode));
    EXPECT_FALSE(host::RunProgram({}, exitCode));
}

TEST(Process, StartProgramReturnsWithoutWaiting)
{
    TempDir folder;
    const std::string program = ArgumentRecorder(folder);
    ASSERT_TRUE(host::StartProgram({program, "started"}));
    std::string recorded;
    // StartProgram returns before the script writes, so the test polls up to 1000 times at 10 ms,
    // about 10 s.
    for (int i = 0; i < 1000 && recorded != "started\n"; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        host::ReadFile(program + ".out", recorded);
    }
    EXPECT_EQ("started\n", recorded);
    EXPECT_FALSE(host::StartProgram({folder.Path() + "/missing"}));
}

}  // namespace
