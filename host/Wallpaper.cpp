#include "host/Wallpaper.h"

#include "host/FileSystem.h"
#include "host/Process.h"

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <cstdio>

namespace host {

namespace {

const char* const kBackgroundSchema = "org.gnome.desktop.background";

bool Settings(const std::vector<std::string>& arguments)
{
    std::vector<std::string> commandLine{"gsettings"};
    commandLine.insert(commandLine.end(), arguments.begin(), arguments.end());
    int exitCode = -1;
    return RunProgram(commandLine, exitCode) && exitCode == 0;
}

bool IsWritableKey(const char* key)
{
    return Settings({"writable", kBackgroundSchema, key});
}

// Without "." parts and doubled separators, which some desktops keep in
// the address they show.
std::string AbsolutePath(const std::string& path)
{
    std::string resolved = ResolvePath(path);
    if (resolved.empty() || resolved[0] != '/') {
        char folder[PATH_MAX];
        if (getcwd(folder, sizeof folder) != nullptr)
            resolved = std::string(folder) + "/" + resolved;
    }
    return std::filesystem::path(resolved).lexically_normal().string();
}

}  // namespace

std::string FileUri(const std::string& absolutePath)
{
    std::string uri = "file://";
    for (unsigned char c : absolutePath) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (unreserved) {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri;
}

WallpaperResult SetDesktopWallpaper(const std::string& picturePath)
{
    if (!IsWritableKey("picture-uri"))
        return WallpaperResult::NotSupported;
    const std::string uri = FileUri(AbsolutePath(picturePath));
    if (!Settings({"set", kBackgroundSchema, "picture-uri", uri}))
        return WallpaperResult::Failed;
    // Desktops with a dark style show a picture of their own there.
    if (IsWritableKey("picture-uri-dark"))
        Settings({"set", kBackgroundSchema, "picture-uri-dark", uri});
    return WallpaperResult::Applied;
}

}  // namespace host
