/*
 * Works out the user's and the machine's standard folders from XDG environment variables, the home
 * folder and the user-dirs.dirs file, and can create folders and test writing in them.
 * GetStandardFolder picks a source for each folder kind, trims final slashes and, with create,
 * goes through CreateFolderWithParents, which makes each missing parent before the folder itself.
 * Environment values count only when absolute, so a relative or missing value falls through to the
 * next source; an empty result means the folder cannot be told.
 */
#include "host/Folders.h"

#include "host/FileSystem.h"
#include "host/PathAt.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace host {

namespace {

// An environment variable that holds an absolute path, else "".
std::string AbsoluteFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    // A relative value such as "share/x" counts as unset, so no result depends on the current
    // folder.
    if (!value || value[0] != '/')
        return "";
    return value;
}

std::string HomeFolder()
{
    std::string home = AbsoluteFromEnvironment("HOME");
    if (!home.empty())
        return home;
    // Falls back to the password database when HOME is unset or relative; its home entry must be
    // absolute too.
    if (const passwd* user = getpwuid(getuid()))
        if (user->pw_dir && user->pw_dir[0] == '/')
            return user->pw_dir;
    return "";
}

std::string UnderHome(const std::string& relative)
{
    std::string home = HomeFolder();
    return home.empty() ? "" : home + "/" + relative;
}

std::string FirstDataDir()
{
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    // Only the text before the first colon counts: "/opt/share:/usr/share" gives "/opt/share", and
    // an unset variable or a relative first entry falls back.
    std::string first = dirs ? std::string(dirs).substr(0, std::string(dirs).find(':')) : "";
    return !first.empty() && first[0] == '/' ? first : "/usr/local/share";
}

std::string ConfigurationFolder()
{
    std::string config = AbsoluteFromEnvironment("XDG_CONFIG_HOME");
    return config.empty() ? UnderHome(".config") : config;
}

std::string DocumentsFolder()
{
    std::string config = ConfigurationFolder();
    std::string text;
    if (!config.empty() && ReadFile(config + "/user-dirs.dirs", text)) {
        std::string documents = ParseUserDirsValue(text, "XDG_DOCUMENTS_DIR", HomeFolder());
        if (!documents.empty())
            return documents;
    }
    std::string documents = AbsoluteFromEnvironment("XDG_DOCUMENTS_DIR");
    return documents.empty() ? UnderHome("Documents") : documents;
}

std::string WithoutFinalSeparators(std::string path)
{
    // At least one character is kept, so "/" stays "/" while "/a//" becomes "/a".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool CreateFolderWithParents(const std::string& path)
{
    if (IsDirectory(path))
        return true;
    std::string::size_type slash = path.rfind('/');
    // The recursion stops at the root: "/a/b" makes "/a" first, and "/a" does not recurse since
    // its slash is at index 0.
    if (slash != std::string::npos && slash > 0 && !CreateFolderWithParents(path.substr(0, slash)))
        return false;
    return CreateFolder(path);
}

}  // namespace

std::string ParseUserDirsValue(const std::string& text, const std::string& key, const std::string& home)
{
    std::istringstream lines(text);
    std::string line;
    std::string found;
    while (std::getline(lines, line)) {
        std::string::size_type start = line.find_first_not_of(" \t");
        // Skips blank lines, comments and lines that do not start, after blanks, with the key
        // followed by "=".
        if (start == std::string::npos || line[start] == '#' || line.compare(start, key.size() + 1, key + "=") != 0)
            continue;
        std::string value = line.substr(start + key.size() + 1);
        // A quoted value is read up to its closing quote, a backslash taking the next character as
        // it is.
        if (value.size() >= 2 && value.front() == '"') {
            std::string unquoted;
            for (std::string::size_type i = 1; i < value.size() && value[i] != '"'; ++i) {
                if (value[i] == '\\' && i + 1 < value.size())
                    ++i;
                unquoted += value[i];
            }
            value = unquoted;
        }
        // "$HOME" expands only as a whole word: "$HOME/Documents" with home "/home/u" gives
        // "/home/u/Documents", while "$HOMEX" stays and is then rejected as not absolute.
        if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/'))
            value = home.empty() ? "" : home + value.substr(5);
        found = value;  // the last definition wins, as when the file is sourced
    }
    return !found.empty() && found[0] == '/' ? found : "";
}

std::string GetStandardFolder(StandardFolder folder, bool create)
{
    std::string path;
    switch (folder) {
    case StandardFolder::RoamingAppData:
    case StandardFolder::LocalAppData:
        path = AbsoluteFromEnvironment("XDG_DATA_HOME");
        if (path.empty())
            path = UnderHome(".local/share");
        break;
    case StandardFolder::CommonAppData:
        path = FirstDataDir();
        break;
    case StandardFolder::Documents:
        path = DocumentsFolder();
        break;
    case StandardFolder::Configuration:
        path = ConfigurationFolder();
        break;
    }
    path = WithoutFinalSeparators(path);
    if (path.empty() || (create && !CreateFolderWithParents(path)))
        return "";
    return path;
}

bool CreateFolder(const std::string& path)
{
    std::string resolved = ResolvePath(path);
    // An EEXIST failure still counts as success, but only when the existing entry is a folder.
    return MakeFolderAt(resolved, 0777) == 0 || (errno == EEXIST && IsDirectory(resolved));
}

bool CanWriteInFolder(const std::string& folder, const std::string& probeName)
{
    // mkstemp takes a path only: a held folder by its descriptor's.
    std::string directory = folder.empty() ? "" : SystemPathOf(ResolvePath(folder));
    if (!directory.empty() && directory.back() != '/')
        directory += '/';
    // mkstemp replaces the six X's with a unique suffix and creates the file exclusively, so it
    // never opens a file already there.
    std::string probe = directory + probeName + ".XXXXXX";
    int fd = mkstemp(&probe[0]);
    if (fd < 0)
        return false;
    struct stat status;
    const char bytes[5] = {'p', 'r', 'o', 'b', 'e'};
    bool writable = fstat(fd, &status) == 0 && write(fd, bytes, sizeof bytes) > 0;
    close(fd);
    // The probe is removed whether or not the write succeeded.
    unlink(probe.c_str());
    return writable;
}

}  // namespace host
