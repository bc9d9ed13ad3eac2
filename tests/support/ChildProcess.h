#pragma once
// Runs a program to its end in a folder of its own, with the test's
// environment plus some variables and the given arguments, its standard
// error kept in a file.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <fcntl.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

// Starts program with words as its argument list (words[0] its name), the
// environment envp and the file actions given (which it destroys). The
// child's id; -1 when it could not be started. The child takes interrupt,
// termination and hang-up signals as a program started from a terminal
// does, also when the tests themselves run with them ignored (in the
// background, or under nohup).
inline pid_t Spawn(const std::string& program, std::vector<std::string> words, char* const envp[],
                   posix_spawn_file_actions_t& actions)
{
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(&word[0]);
    argv.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGHUP);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t child = 0;
    const int started = posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), envp);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return started == 0 ? child : -1;
}

// The exit code of the child once it ends; -1 when it did not exit normally.
inline int WaitForExit(pid_t child)
{
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Spawn, then wait for the child to end: its exit code, or -1.
inline int SpawnAndWait(const std::string& program, std::vector<std::string> words, char* const envp[],
                        posix_spawn_file_actions_t& actions)
{
    return WaitForExit(Spawn(program, std::move(words), envp, actions));
}

// Starts the program as RunProgram does, without waiting: the child's id,
// or -1 when it could not be started.
inline pid_t StartProgram(const std::string& program, const std::string& folder,
                          const std::map<std::string, std::string>& variables, const std::string& stderrFile,
                          const std::vector<std::string>& arguments = {})
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        if (variables.count(text.substr(0, text.find('='))) == 0)
            environment.push_back(text);
    }
    for (const auto& variable : variables)
        environment.push_back(variable.first + "=" + variable.second);
    std::vector<char*> envp;
    for (std::string& text : environment)
        envp.push_back(&text[0]);
    envp.push_back(nullptr);

    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 2, stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    return Spawn(program, std::move(words), envp.data(), actions);
}

// The program's exit code; -1 when it could not be started or did not exit
// normally.
inline int RunProgram(const std::string& program, const std::string& folder,
                      const std::map<std::string, std::string>& variables, const std::string& stderrFile,
                      const std::vector<std::string>& arguments = {})
{
    return WaitForExit(StartProgram(program, folder, variables, stderrFile, arguments));
}
