#include "host/Process.h"

#include <limits.h>
#include <unistd.h>

namespace host {

std::string ExecutableFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return "./";
    const std::string executable(path, static_cast<size_t>(length));
    const size_t slash = executable.rfind('/');
    return slash == std::string::npos ? "./" : executable.substr(0, slash + 1);
}

}  // namespace host
