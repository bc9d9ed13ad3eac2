#pragma once
// The folder for the game's writable files. Folders are written the Windows
// way and end with "\" so that a file name can be appended; the empty
// folder stands for the current folder.

#include <functional>
#include <string>
#include <vector>

// Shell folder ids understood by GetFolderPath.
enum {
    SHELL_FOLDER_DOCUMENTS = 5,
    SHELL_FOLDER_ROAMING_APP_DATA = 26,
    SHELL_FOLDER_LOCAL_APP_DATA = 28,
    SHELL_FOLDER_COMMON_APP_DATA = 35,
};

// The first writable of the roaming, common and local application-data
// folders joined with subPath (e.g. "Taldor\Vantrel Quillmere\SE\"); when
// none is writable, a warning row in the game log and the fallback. With
// keptFile (relative to a folder, such as "data\users.xml"), see
// ChooseSaveFolder.
std::string FindSaveFolder(const std::string& subPath, const std::string& fallback,
                           const std::string& keptFile = std::string());

// The choice FindSaveFolder makes among folders in their order, with
// writable as its probe. A folder passed over that holds keptFile (the
// person's saved games) is never passed over silently: a Warning row in
// the game log and a message box name it and the folder used instead.
std::string ChooseSaveFolder(const std::vector<std::string>& folders,
                             const std::function<bool(const std::string&)>& writable, const std::string& fallback,
                             const std::string& keptFile);

// The shell folder joined with subPath, every missing level created; empty
// when the shell folder cannot be had.
std::string GetFolderPath(int shellFolderId, const std::string& subPath);

// Whether a file can be created and written in folder.
bool IsFolderWritable(const std::string& folder);

// Creates every level of path (relative or absolute) and returns it with a
// final "\".
std::string CreateFolderPath(const std::string& path);

// Whether the system has what the game expects of a Windows 6 or later: on
// this platform always.
bool IsWindowsVistaOrLater();
