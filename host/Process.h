#pragma once
// Facts about the running program.

#include <string>

namespace host {

// The folder of the running executable, with a trailing '/'; the current
// folder ("./") when it cannot be found.
std::string ExecutableFolder();

}  // namespace host
