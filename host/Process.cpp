#include "host/Process.h"

#include "host/FileSystem.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>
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

// The machine's start in seconds since the epoch ("btime" of /proc/stat).
bool BootTime(long long& seconds)
{
    std::string text;
    if (!ReadFile("/proc/stat", text))
        return false;
    const std::string::size_type at = text.find("\nbtime ");
    if (at == std::string::npos)
        return false;
    std::istringstream(text.substr(at + 7)) >> seconds;
    return seconds > 0;
}

}  // namespace

bool ProcessStartTime(int pid, long long& secondsSinceEpoch)
{
    std::string stat;
    long long boot = 0;
    if (pid <= 0 || !ReadFile("/proc/" + std::to_string(pid) + "/stat", stat) || !BootTime(boot))
        return false;
    // The command name (field 2) is in parentheses and may hold anything;
    // the start in clock ticks since boot is field 22, the 20th after it.
    const std::string::size_type nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos)
        return false;
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string field;
    for (int i = 0; i < 19 && fields >> field; ++i) {
    }
    unsigned long long ticks = 0;
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    if (!(fields >> ticks) || perSecond <= 0)
        return false;
    // The boot time is rounded down too, so the sum never comes out later
    // than the real start.
    secondsSinceEpoch = boot + static_cast<long long>(ticks / static_cast<unsigned long long>(perSecond));
    return true;
}

int ProcessId()
{
    return static_cast<int>(::getpid());
}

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
