#include "Norvane/Core/FileAside.h"

#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Log/LogPath.h"
#include "host/FileSystem.h"

namespace Norvane {

std::string SetFileAside(const std::string& requested, const std::string& tag)
{
    // The file's own name, which may differ from the requested one in case.
    const std::string path = host::ResolvePath(requested);
    for (int number = 1; number < 1000; ++number) {
        const std::string aside = path + "." + tag + "-" + std::to_string(number);
        if (host::RenameWithoutReplacing(path, aside)) {
            CLog::Instance().Warning("Set aside " + LogPath(path) + " as " + LogPath(aside));
            return aside;
        }
        if (!host::Exists(path) || !host::Exists(aside))
            break;
    }
    CLog::Instance().Error("Could not set aside " + LogPath(path));
    return std::string();
}

}  // namespace Norvane
