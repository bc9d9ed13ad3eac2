#include "Norvane/Core/Log/LogPath.h"

#include "Norvane/Core/Log/Log.h"
#include "host/FileSystem.h"

std::string LogPath(const std::string& path)
{
    return HtmlEscape(host::MapWindowsPath(path));
}
