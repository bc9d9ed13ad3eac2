#pragma once
// Files written by other projects' tools (zip, Python's zipfile, ImageMagick,
// sox), made at test time so that our readers meet what others write. The
// tools are test dependencies that tools/setup-deps installs; a test that
// needs one is skipped only where it is missing.

#include <spawn.h>
#include <unistd.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ChildProcess.h"

// The full path of a program found on PATH; empty when there is none.
inline std::string FindProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    for (std::string::size_type start = 0; start <= folders.size();) {
        std::string::size_type end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string candidate = folders.substr(start, end - start) + "/" + name;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return "";
}

// Runs the program arguments[0] (looked up on PATH) with the arguments as
// they are, no shell between, in folder; its output goes to
// folder/tool-output.txt. The exit code, -1 when it did not start or exit.
inline int RunTool(const std::vector<std::string>& arguments, const std::string& folder)
{
    if (arguments.empty())
        return -1;
    const std::string program = FindProgram(arguments[0]);
    if (program.empty())
        return -1;
    const std::string output = folder + "/tool-output.txt";

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    return SpawnAndWait(program, arguments, environ, actions);
}

// Ends the test as skipped when the tool is not installed.
#define REQUIRE_TOOL(name)                                                                   \
    do {                                                                                     \
        if (FindProgram(name).empty())                                                       \
            GTEST_SKIP() << (name) << " is not installed (tools/setup-deps installs it)"; \
    } while (0)
