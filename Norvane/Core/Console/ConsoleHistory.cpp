/*
 * Loads and saves the console history file. LoadConsoleHistory reads the file, sorts out what it
 * found (read, missing, unreadable, too large) and hands readable text to ParseConsoleHistory. The
 * keepFile flag it may set travels with the history and makes SaveConsoleHistory refuse to write,
 * so a path that could not be read or set aside is never overwritten.
 */
#include "Norvane/Core/Console/ConsoleHistory.h"

#include "Norvane/Core/DataFolderLock.h"
#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Log/LogPath.h"
#include "host/FileSystem.h"
#include "host/DamageReport.h"
#include "host/UserFile.h"

#include <sstream>

namespace Norvane {

namespace {

ConsoleHistory ParseConsoleHistory(const std::string& text)
{
    ConsoleHistory history;
    // Converting CR LF line ends first keeps a trailing CR out of every entry read by getline.
    std::istringstream in(host::FromCrLf(text));
    std::uint32_t index = 0;
    // A first line that does not start with a number gives the empty history with index 0.
    if (!(in >> index))
        return history;
    // Skips the newline after the number, so "2\nls\nhelp\n" yields the entries "ls" and "help".
    in.get();  // the end of the first line
    for (std::string line; std::getline(in, line);)
        history.entries.push_back(line);
    // For example, an index of 7 with 2 entries becomes 2, one past the last entry.
    history.index = index > history.entries.size() ? static_cast<std::uint32_t>(history.entries.size()) : index;
    return history;
}

}  // namespace

ConsoleHistory LoadConsoleHistory(const std::string& path)
{
    ConsoleHistory history;
    std::string text;
    host::ReadProblem problem = host::ReadProblem::None;
    switch (host::ReadUserFile(path, text, host::kUserFileBound, &problem)) {
    case host::UserFileState::Read:
        return ParseConsoleHistory(text);
    case host::UserFileState::Missing:
        break;
    case host::UserFileState::Unreadable:
        // The history stays empty, and the flag stops a later save from writing over whatever
        // stands at the path.
        history.keepFile = true;
        CLog::Instance().Error(LogPath(path) + " " + host::DescribeReadProblem(problem, host::kUserFileBound) +
                               "; the console starts with an empty history and the file is left as it is, not "
                               "written over");
        break;
    case host::UserFileState::TooLarge: {
        const std::string tooLarge = LogPath(path) + " is " + host::LargerThan(host::kUserFileBound);
        const std::string aside = host::SetUserFileAside(path, "corrupt");
        // An empty result means the file could not be moved. Once it has been moved, the path is
        // free and the next save writes a new file.
        history.keepFile = aside.empty();
        if (aside.empty())
            CLog::Instance().Error(tooLarge + " and cannot be set aside; the console starts with an empty history "
                                              "and the file is left as it is, not written over");
        else
            CLog::Instance().Warning(tooLarge + "; set aside as " + LogPath(aside) +
                                     " and the console starts with an empty history");
        break;
    }
    }
    return history;
}

bool SaveConsoleHistory(const std::string& path, const ConsoleHistory& history)
{
    if (history.keepFile)
        return false;
    CheckHeldDataFolder();
    // For example, index 1 with entries "a" and "b" gives "1\na\nb\n" before the conversion to CR
    // LF.
    std::string text = std::to_string(history.index) + "\n";
    for (const std::string& entry : history.entries)
        text += entry + "\n";
    return host::WriteUserFile(path, host::ToCrLf(text));
}

}  // namespace Norvane
