#include "host/Process.h"

#include "host/FileSystem.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace host {

namespace {

// Starts commandLine; with quiet, standard output and error go to /dev/null.
bool Spawn(const std::vector<std::string>& commandLine, bool quiet, pid_t& child)
{
    if (commandLine.empty() || commandLine[0].empty())
        return false;
    std::vector<std::string> arguments(commandLine);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(&argument[0]);
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    const bool searchPath = arguments[0].find('/') == std::string::npos;
    const int failure = searchPath ? posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ)
                                   : posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failure == 0;
}

int WaitForExit(pid_t child)
{
    int status = 0;
    while (waitpid(child, &status, 0) != child)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::string ExecutableFolder() {
    const std::string executable = ExecutablePath();
    const size_t slash = executable.rfind('/');
    return slash == std::string::npos ? "./" : executable.substr(0, slash + 1);
}

bool RunProgram(const std::vector<std::string>& commandLine, int& exitCode)
{
    pid_t child;
    if (!Spawn(commandLine, true, child))
        return false;
    exitCode = WaitForExit(child);
    return true;
}

bool StartProgram(const std::vector<std::string>& commandLine, bool quiet)
{
    pid_t child;
    if (!Spawn(commandLine, quiet, child))
        return false;
    std::thread([child] { WaitForExit(child); }).detach();
    return true;
}

}  // namespace host
