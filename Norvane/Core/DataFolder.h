#pragma once
// The folder for the game's writable files. Folders are written the Windows
// way and end with "\" so that a file name can be appended; the empty
// folder stands for the current folder.

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Shell folder ids understood by GetFolderPath.
enum {
    SHELL_FOLDER_DOCUMENTS = 5,
    SHELL_FOLDER_ROAMING_APP_DATA = 26,
    SHELL_FOLDER_LOCAL_APP_DATA = 28,
    SHELL_FOLDER_COMMON_APP_DATA = 35,
};

// The folder as the person is told of it, in this system's separators.
std::string FolderInWords(const std::string& folder);

// The first writable of the roaming, common and local application-data
// folders joined with subPath (e.g. "Taldor\Vantrel Quillmere\SE\"); when
// none is writable, a warning row in the game log and the fallback. A
// folder a running game holds (DataFolderLock.h) counts as writable without
// the probe's file.
std::string FindSaveFolder(const std::string& subPath, const std::string& fallback);

// What a choice of the save folder found.
struct SaveFolderChoice {
    std::string folder;
    // A folder passed over although it holds the kept file (the person's
    // saved games); none when no such folder was.
    std::optional<std::string> passedOver;
    // A folder after the one chosen (the fallback included) whose kept file
    // is newer than the chosen folder's, or there while the chosen folder
    // has none: saved games a run wrote there while the chosen folder could
    // not be written. None when no such folder is.
    std::optional<std::string> leftBehind;
};

// FindSaveFolder's choice, telling also whether a folder holding keptFile
// (relative to a folder, such as "data\users.xml") was passed over, or
// newer saved games were left in a later folder or the fallback; each
// folder up to the chosen one is probed once, the later ones only looked
// in. The caller tells the person of such a folder (PassedOverMessage,
// LeftBehindMessage).
SaveFolderChoice FindSaveFolderKeeping(const std::string& subPath, const std::string& fallback,
                                       const std::string& keptFile);

// The choice among folders in their order, with writable as its probe
// (asked once per folder, up to the first that is writable). A folder
// passed over that holds keptFile, or in whose place stands a link that
// leads nowhere or anything else but a folder, is named, with the folder
// used instead, in a Warning row of the game log and in the result; so is
// a later folder (the fallback included) whose keptFile is newer than the
// chosen one's (leftBehind), unless it is one of the folders up to the
// chosen one named again.
SaveFolderChoice ChooseSaveFolder(const std::vector<std::string>& folders,
                                  const std::function<bool(const std::string&)>& writable,
                                  const std::string& fallback, const std::string& keptFile);

// The text of the message box that tells the person their saved games were
// passed over; only for a choice whose passedOver is set.
std::string PassedOverMessage(const SaveFolderChoice& choice);

// The text of the message box that tells the person of newer saved games
// left in another folder; only for a choice whose leftBehind is set.
std::string LeftBehindMessage(const SaveFolderChoice& choice);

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
