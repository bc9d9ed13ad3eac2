#pragma once
// Facts about the running program, and starting other programs.
//
// Programs are always started with an argument list, never through a shell:
// the first element is the program (searched in PATH when it holds no '/'),
// the others are passed to it as they are.

#include <string>
#include <vector>

namespace host {

// The id of this process.
int ProcessId();

// The folder of the running executable, with a trailing '/'; the current
// folder ("./") when it cannot be found.
std::string ExecutableFolder();

// Runs the program and waits for it to end; its standard output and error
// are discarded. False when it could not be started; otherwise exitCode is
// its exit status (-1 when it did not exit normally).
bool RunProgram(const std::vector<std::string>& commandLine, int& exitCode);

// Starts the program and returns at once; it is reaped in the background
// when it ends. With quiet, its standard output and error are discarded.
// False when it could not be started.
bool StartProgram(const std::vector<std::string>& commandLine, bool quiet = false);

// When the process that now has the id started, in whole seconds since the
// epoch, rounded down; false when no process has the id or its start cannot
// be read.
bool ProcessStartTime(int pid, long long& secondsSinceEpoch);

}  // namespace host
