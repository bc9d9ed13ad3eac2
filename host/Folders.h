#pragma once
// The user's and the machine's standard folders, folder creation and the
// test whether files can be written in a folder.
//
// Standard folders follow the XDG base-directory rules: a variable that is
// unset, empty or relative counts as unset.
// - roaming and local application data: $XDG_DATA_HOME, else
//   $HOME/.local/share;
// - application data common to all users: the first entry of
//   $XDG_DATA_DIRS, else /usr/local/share (usually not writable);
// - documents: XDG_DOCUMENTS_DIR from $XDG_CONFIG_HOME/user-dirs.dirs
//   (else ~/.config/user-dirs.dirs), else $XDG_DOCUMENTS_DIR, else
//   $HOME/Documents;
// - the user's configuration: $XDG_CONFIG_HOME, else $HOME/.config.
// Paths may be written the Windows way (see ResolvePath).

#include <string>

namespace host {

enum class StandardFolder { RoamingAppData, LocalAppData, CommonAppData, Documents, Configuration };

// The folder's path without a final separator. With create, a missing
// folder is created with all its parents. Empty when the folder cannot be
// told, or is missing and cannot be created.
std::string GetStandardFolder(StandardFolder folder, bool create);

// Creates one folder; true when it exists afterwards.
bool CreateFolder(const std::string& path);

// Whether a new file can be created and written in folder ("" is the
// current folder). The probe file gets a fresh unique name starting with
// probeName, so no file already there is touched; it is removed again.
bool CanWriteInFolder(const std::string& folder, const std::string& probeName);

// The parser of user-dirs.dirs: the value of key with "$HOME" expanded;
// empty when the key is missing or its value is not an absolute path.
std::string ParseUserDirsValue(const std::string& text, const std::string& key, const std::string& home);

}  // namespace host
