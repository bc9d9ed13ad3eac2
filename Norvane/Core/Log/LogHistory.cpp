#include "Norvane/Core/Log/LogHistory.h"

#include "Norvane/Core/Log/LogPath.h"
#include "host/FileSystem.h"

std::string OldLogHistoryPath(const std::string& path)
{
    const std::string mapped = host::MapWindowsPath(path);
    const std::string::size_type name = mapped.rfind('/') + 1;  // 0 without a folder
    const std::string::size_type dot = mapped.rfind('.');
    if (dot == std::string::npos || dot <= name)
        return mapped + ".old";
    return mapped.substr(0, dot) + ".old" + mapped.substr(dot);
}

bool MoveLogHistoryAside(const std::string& path)
{
    return host::RenameReplacing(path, OldLogHistoryPath(path));
}

std::string LogHistoryMovedText(const std::string& path)
{
    return "The log's history passed " + std::to_string(LOG_HISTORY_BOUND >> 20) +
           " MB; it is kept in " + LogPath(OldLogHistoryPath(path)) + " and a new history starts here";
}
