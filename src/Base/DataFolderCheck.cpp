/*
 * Checks that the current folder holds "data" and, when it does not, shows an error box naming the
 * folder it looked in.
 */
#include "src/Base/DataFolderCheck.h"

#include <string>

#include "host/FileSystem.h"
#include "host/MessageBox.h"

bool CheckDataFolder()
{
    if (host::IsDirectory("data"))
        return true;
    // An empty canonical path falls back to "." so that the message names some folder.
    const std::string here = host::CanonicalPath(".");
    host::ShowMessageBox("Error",
                         "The game cannot start: no folder \"data\" was found in the current folder, " +
                             (here.empty() ? std::string(".") : here) +
                             ".\n\nThe game reads its scripts and pictures from the folder \"data\" in the folder "
                             "it is started from: start it from the folder that holds \"data\".",
                         host::MessageBoxKind::Error);
    return false;
}
