#include "Norvane/Core/DataFolder.h"

#include "Norvane/Core/Log/Log.h"
#include "host/Folders.h"

namespace {

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// The walk shared by GetFolderPath and CreateFolderPath: appends subPath to
// result level by level (a final "\" added when missing), creating each
// folder; failures are left for the writing probe to find.
std::string AppendCreatingLevels(std::string result, std::string subPath)
{
    if (subPath.empty() || !IsSeparator(subPath.back()))
        subPath += '\\';
    while (!subPath.empty()) {
        std::string::size_type end = subPath.find_first_of("\\/") + 1;
        result += subPath.substr(0, end);
        subPath.erase(0, end);
        host::CreateFolder(result);
    }
    return result;
}

bool ToStandardFolder(int shellFolderId, host::StandardFolder& folder)
{
    switch (shellFolderId) {
    case SHELL_FOLDER_DOCUMENTS: folder = host::StandardFolder::Documents; return true;
    case SHELL_FOLDER_ROAMING_APP_DATA: folder = host::StandardFolder::RoamingAppData; return true;
    case SHELL_FOLDER_LOCAL_APP_DATA: folder = host::StandardFolder::LocalAppData; return true;
    case SHELL_FOLDER_COMMON_APP_DATA: folder = host::StandardFolder::CommonAppData; return true;
    }
    return false;
}

}  // namespace

std::string FindSaveFolder(const std::string& subPath, const std::string& fallback)
{
    for (int id : {SHELL_FOLDER_ROAMING_APP_DATA, SHELL_FOLDER_COMMON_APP_DATA, SHELL_FOLDER_LOCAL_APP_DATA}) {
        std::string folder = GetFolderPath(id, subPath);
        if (IsFolderWritable(folder))
            return folder;
    }
    CLog::Instance().Warning("Unable to find suitable folder to save data.");
    return fallback;
}

std::string GetFolderPath(int shellFolderId, const std::string& subPath)
{
    host::StandardFolder standard;
    if (!ToStandardFolder(shellFolderId, standard))
        return "";
    std::string folder = host::GetStandardFolder(standard, true);
    if (folder.empty())
        return "";
    return AppendCreatingLevels(folder + "\\", subPath);
}

bool IsFolderWritable(const std::string& folder)
{
    return host::CanWriteInFolder(folder, "writetest.dat");
}

std::string CreateFolderPath(const std::string& path)
{
    return AppendCreatingLevels("", path);
}

bool IsWindowsVistaOrLater()
{
    return true;
}
