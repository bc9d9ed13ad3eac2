#pragma once
// The folder for the game's writable files. Folders are written the Windows
// way and end with "\" so that a file name can be appended; the empty
// folder stands for the current folder.

#include <cstdint>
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

// One player's saved game in a save folder, as the game tells it: the
// player's name, the file relative to the folder, written the Windows way
// ("data\Cy_state.xml"), and how far its saves go (a save counter, higher
// for a later save).
struct KeptSave {
    std::string name;
    std::string file;
    std::int64_t counter = 0;
};

// The game's sound saved games in a folder (written as the folder search
// writes folders), one per player; the folder choice has no knowledge of
// the game's files of its own.
typedef std::function<std::vector<KeptSave>(const std::string& folder)> KeptSavesIn;

// What a choice of the save folder found.
struct SaveFolderChoice {
    std::string folder;
    // A folder passed over although it holds the kept file (the person's
    // saved games); none when no such folder was.
    std::optional<std::string> passedOver;
    // With passedOver: the saved games in the folder chosen instead.
    std::vector<KeptSave> keptInChosen;
    // A folder after the one chosen (the fallback included) holding saved
    // games the chosen folder lacks, or holds an earlier save of: a run that
    // could not write the chosen folder kept them there. None when no such
    // folder is.
    std::optional<std::string> leftBehind;
    // With leftBehind: those saved games, each as it is kept there.
    std::vector<KeptSave> aheadThere;
};

// FindSaveFolder's choice, telling also whether a folder holding keptFile
// (relative to a folder, such as "data\users.xml") was passed over, or
// saved games were left in a later folder or the fallback ahead of the
// chosen one's (as keptSavesIn tells of each folder); each folder up to the
// chosen one is probed once, the later ones only looked in. The caller
// tells the person of such a folder (PassedOverMessage, LeftBehindMessage).
SaveFolderChoice FindSaveFolderKeeping(const std::string& subPath, const std::string& fallback,
                                       const std::string& keptFile, const KeptSavesIn& keptSavesIn);

// The choice among folders in their order, with writable as its probe
// (asked once per folder, up to the first that is writable). A folder
// passed over that holds keptFile, or in whose place stands a link that
// leads nowhere or anything else but a folder, is named, with the folder
// used instead and what that one holds, in a Warning row of the game log
// and in the result; so is the first later folder (the fallback included)
// holding saved games ahead of the chosen one's (leftBehind), with those
// games, unless it is one of the folders up to the chosen one named again.
// Without keptSavesIn no folder is left behind.
SaveFolderChoice ChooseSaveFolder(const std::vector<std::string>& folders,
                                  const std::function<bool(const std::string&)>& writable,
                                  const std::string& fallback, const std::string& keptFile,
                                  const KeptSavesIn& keptSavesIn);

// The text of the message box that tells the person their saved games were
// passed over, and what the folder used instead holds; only for a choice
// whose passedOver is set.
std::string PassedOverMessage(const SaveFolderChoice& choice);

// The text of the message box that names the saved games left in another
// folder and the files to copy to play on with them; only for a choice
// whose leftBehind is set.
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
