#pragma once
// The folder for the game's writable files. Folders are written the Windows
// way and end with "\" so that a file name can be appended; the empty
// folder stands for the current folder.

#include <string>

// Shell folder ids understood by GetFolderPath.
enum {
    SHELL_FOLDER_DOCUMENTS = 5,
    SHELL_FOLDER_ROAMING_APP_DATA = 26,
    SHELL_FOLDER_LOCAL_APP_DATA = 28,
    SHELL_FOLDER_COMMON_APP_DATA = 35,
};

// The first writable of the roaming, common and local application-data
// folders joined with subPath (e.g. "Taldor\Vantrel Quillmere\SE\"); when
// none is writable, a warning row in the game log and the fallback.
std::string FindSaveFolder(const std::string& subPath, const std::string& fallback);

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
