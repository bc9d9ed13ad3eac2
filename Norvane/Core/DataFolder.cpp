#include "Norvane/Core/DataFolder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "Norvane/Core/DataFolderLock.h"
#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Log/LogPath.h"
#include "host/FileSystem.h"
#include "host/Folders.h"

namespace {

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// The walk shared by ShellFolderPath and CreateFolderPath: appends subPath to
// result level by level (a final "\" added when missing), creating each
// folder when create is set; failures are left for the writing probe to
// find.
std::string AppendLevels(std::string result, std::string subPath, bool create)
{
    if (subPath.empty() || !IsSeparator(subPath.back()))
        subPath += '\\';
    while (!subPath.empty()) {
        std::string::size_type end = subPath.find_first_of("\\/") + 1;
        result += subPath.substr(0, end);
        subPath.erase(0, end);
        if (create)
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

// Something stands at the folder's place that is no folder: a link that
// leads nowhere (to a drive not mounted now) or loops, or a file. The
// person's saved games may be where it was meant to lead.
bool FolderOutOfReach(std::string folder)
{
    while (!folder.empty() && IsSeparator(folder.back()))
        folder.pop_back();
    return !folder.empty() && !host::NothingAt(folder) && !host::IsDirectory(folder);
}

// The shell folder joined with subPath, every missing level created when
// create is set (GetFolderPath); empty when the shell folder cannot be
// named, or made.
std::string ShellFolderPath(int shellFolderId, const std::string& subPath, bool create)
{
    host::StandardFolder standard;
    if (!ToStandardFolder(shellFolderId, standard))
        return "";
    const std::string folder = host::GetStandardFolder(standard, create);
    return folder.empty() ? folder : AppendLevels(folder + "\\", subPath, create);
}

bool SameFolder(const std::string& a, const std::string& b)
{
    return host::CanonicalPath(a.empty() ? "." : a) == host::CanonicalPath(b.empty() ? "." : b);
}

// Whether folder is one of those up to the chosen one (a folder can be
// named twice in the order), which were passed over or are the chosen one
// itself.
bool NamedUpToChosen(const std::string& folder, const std::vector<std::string>& upToChosen)
{
    for (const std::string& earlier : upToChosen)
        if (SameFolder(folder, earlier))
            return true;
    return false;
}

// The saves of there that chosen lacks, or holds an earlier save of (by
// the save counter, which every save moves on: a file's time only says
// when it was last written, and every exit writes the chosen folder's).
std::vector<KeptSave> SavesAhead(const std::vector<KeptSave>& there, const std::vector<KeptSave>& chosen)
{
    std::vector<KeptSave> ahead;
    for (const KeptSave& save : there) {
        const auto own =
            std::find_if(chosen.begin(), chosen.end(), [&](const KeptSave& kept) { return kept.file == save.file; });
        if (own == chosen.end() || own->counter < save.counter)
            ahead.push_back(save);
    }
    return ahead;
}

// The players' names for the person: "Cy", "Cy and Bob", "Anna, Bob and Cy".
std::string NamesInWords(const std::vector<KeptSave>& saves)
{
    std::string words;
    for (std::size_t at = 0; at < saves.size(); ++at)
        words += (at == 0 ? "" : at + 1 == saves.size() ? " and " : ", ") + saves[at].name;
    return words;
}

// The players' names for a log row: "\"Cy\", \"Bob\"".
std::string NamesInRow(const std::vector<KeptSave>& saves)
{
    std::string row;
    for (const KeptSave& save : saves)
        row += (row.empty() ? "\"" : ", \"") + HtmlEscape(save.name) + "\"";
    return row;
}

}  // namespace

std::string FolderInWords(const std::string& folder)
{
    return folder.empty() ? std::string("the current folder") : host::MapWindowsPath(folder);
}

std::string FindSaveFolder(const std::string& subPath, const std::string& fallback)
{
    return FindSaveFolderKeeping(subPath, fallback, std::string(), KeptSavesIn()).folder;
}

SaveFolderChoice FindSaveFolderKeeping(const std::string& subPath, const std::string& fallback,
                                       const std::string& keptFile, const KeptSavesIn& keptSavesIn)
{
    // Each folder is made (and its levels created) only when the probe
    // comes to it, as the order asks. The folders after the first writable
    // one are named all the same, nothing made in them: a run that could
    // not write the first may have kept its players there.
    std::vector<std::string> folders;
    std::string writable;
    bool found = false;
    for (int id : {SHELL_FOLDER_ROAMING_APP_DATA, SHELL_FOLDER_COMMON_APP_DATA, SHELL_FOLDER_LOCAL_APP_DATA}) {
        if (found) {
            const std::string later = ShellFolderPath(id, subPath, false);
            if (!later.empty())
                folders.push_back(later);
            continue;
        }
        folders.push_back(GetFolderPath(id, subPath));
        // A folder a running game holds is a data folder in use, so it can be
        // written; it is not probed, as a second start must write nothing
        // there (Application.h).
        found = DataFolderInUse(folders.back()) || IsFolderWritable(folders.back());
        if (found)
            writable = folders.back();
    }
    // The answers are known: the probe stopped at the first writable
    // folder, and ChooseSaveFolder asks no further.
    const auto probed = [&](const std::string& folder) { return found && folder == writable; };
    return ChooseSaveFolder(folders, probed, fallback, keptFile, keptSavesIn);
}

SaveFolderChoice ChooseSaveFolder(const std::vector<std::string>& folders,
                                  const std::function<bool(const std::string&)>& writable,
                                  const std::string& fallback, const std::string& keptFile,
                                  const KeptSavesIn& keptSavesIn)
{
    SaveFolderChoice choice;
    choice.folder = fallback;
    bool found = false;
    std::size_t next = 0;
    for (; next < folders.size(); ++next) {
        const std::string& folder = folders[next];
        if (writable(folder)) {
            choice.folder = folder;
            found = true;
            ++next;
            break;
        }
        if (!choice.passedOver && !keptFile.empty() && (host::Exists(folder + keptFile) || FolderOutOfReach(folder)))
            choice.passedOver = folder;
    }
    // The chosen folder's saves, read once and only when asked for: the
    // game reads them again when it loads its players.
    std::optional<std::vector<KeptSave>> chosenSaves;
    const auto savesInChosen = [&]() -> const std::vector<KeptSave>& {
        if (!chosenSaves)
            chosenSaves = keptSavesIn(choice.folder);
        return *chosenSaves;
    };
    // A run that passed over the chosen folder saved its games further on;
    // now that the chosen folder is written again they would never be seen.
    // They are named at every start for as long as they are ahead.
    if (found && keptSavesIn) {
        const std::vector<std::string> upToChosen(folders.begin(), folders.begin() + static_cast<std::ptrdiff_t>(next));
        std::vector<std::string> later(folders.begin() + static_cast<std::ptrdiff_t>(next), folders.end());
        later.push_back(fallback);
        for (const std::string& folder : later) {
            if (NamedUpToChosen(folder, upToChosen))
                continue;
            const std::vector<KeptSave> there = keptSavesIn(folder);
            if (there.empty())
                continue;
            std::vector<KeptSave> ahead = SavesAhead(there, savesInChosen());
            if (!ahead.empty()) {
                choice.leftBehind = folder;
                choice.aheadThere = std::move(ahead);
                break;
            }
        }
    }
    if (choice.passedOver && keptSavesIn)
        choice.keptInChosen = savesInChosen();
    if (!found)
        CLog::Instance().Warning("Unable to find suitable folder to save data.");
    if (choice.passedOver)
        CLog::Instance().Warning("The folder " + LogPath(*choice.passedOver) +
                                 " holds the saved games but cannot be written; the game uses " +
                                 LogPath(FolderInWords(choice.folder)) + " instead" +
                                 (choice.keptInChosen.empty() ? std::string()
                                                              : ", which holds the saved games of " +
                                                                    NamesInRow(choice.keptInChosen)) +
                                 ".");
    if (choice.leftBehind) {
        std::string files;
        for (const KeptSave& save : choice.aheadThere)
            files += (files.empty() ? "" : ", ") + LogPath(save.file);
        CLog::Instance().Warning("The folder " + LogPath(FolderInWords(*choice.leftBehind)) +
                                 " holds saved games that " + LogPath(FolderInWords(choice.folder)) +
                                 " lacks or holds earlier saves of: " + NamesInRow(choice.aheadThere) +
                                 ", left there by a run that could not write it; the game uses " +
                                 LogPath(FolderInWords(choice.folder)) + ". To play on with them, copy " + files +
                                 " from the first folder into the second while the game is closed.");
    }
    return choice;
}

std::string PassedOverMessage(const SaveFolderChoice& choice)
{
    return "The saved games in\n" + host::MapWindowsPath(choice.passedOver.value_or(std::string())) +
           "\ncannot be written (the disk may be full or the folder read-only).\n\nThe game keeps its files in\n" +
           FolderInWords(choice.folder) +
           (choice.keptInChosen.empty() ? "\ninstead, where your players are not."
                                        : "\ninstead, which holds the saved games of " +
                                              NamesInWords(choice.keptInChosen) + " only.") +
           " Free the folder and start the game again to play on with them.";
}

std::string LeftBehindMessage(const SaveFolderChoice& choice)
{
    std::string files;
    for (const KeptSave& save : choice.aheadThere)
        files += "\n" + host::MapWindowsPath(save.file);
    return "The saved games of " + NamesInWords(choice.aheadThere) + " are in\n" +
           FolderInWords(choice.leftBehind.value_or(std::string())) + "\nand not in, or further than those in,\n" +
           FolderInWords(choice.folder) +
           "\nwhich the game uses: a run that could not write the second folder kept them in the first.\n\n"
           "To play on with them, close the game and copy these files from the first folder into the second, "
           "each to the same place below it:" +
           files + "\n\nThe game finds them there at its next start.";
}

std::string GetFolderPath(int shellFolderId, const std::string& subPath)
{
    return ShellFolderPath(shellFolderId, subPath, true);
}

bool IsFolderWritable(const std::string& folder)
{
    return host::CanWriteInFolder(folder, "writetest.dat");
}

std::string CreateFolderPath(const std::string& path)
{
    return AppendLevels("", path, true);
}

bool IsWindowsVistaOrLater()
{
    return true;
}
