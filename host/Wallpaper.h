#pragma once
// The desktop wallpaper. Desktops that keep it in the
// "org.gnome.desktop.background" settings are told through the gsettings
// program, started with an argument list; other desktops offer no setting.

#include <string>

namespace host {

enum class WallpaperResult {
    Applied,       // the desktop took the picture
    NotSupported,  // no gsettings, or no background settings on this desktop
    Failed,        // the desktop refused the change
};

// Sets the picture file (any path; relative to the current folder unless
// absolute; a Windows-style path is resolved) as the desktop wallpaper.
WallpaperResult SetDesktopWallpaper(const std::string& picturePath);

// The file URI of an absolute path, with every byte outside the unreserved
// set and "/" percent-encoded.
std::string FileUri(const std::string& absolutePath);

}  // namespace host
