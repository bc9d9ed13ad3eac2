/*
 * Sets a damaged file aside through the host and logs the outcome: a Warning with the new name, or
 * an Error.
 */
#include "Norvane/Core/FileAside.h"

#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Log/LogPath.h"
#include "host/UserFile.h"

namespace Norvane {

std::string SetFileAside(const std::string& path, const std::string& tag)
{
    const std::string aside = host::SetUserFileAside(path, tag);
    if (aside.empty())
        CLog::Instance().Error("Could not set aside " + LogPath(path));
    else
        CLog::Instance().Warning("Set aside " + LogPath(path) + " as " + LogPath(aside));
    return aside;
}

}  // namespace Norvane
