// The wallpaper setting through gsettings. The user's desktop is never
// touched: every test keeps gsettings on its in-memory backend, away from
// the session bus, with home and configuration in a temporary folder.
#include "host/Process.h"
#include "host/Wallpaper.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// The ScopedEnv members are built after home, in declaration order, so home.Path() is ready for
// them. They are destroyed in reverse order before home, which restores the environment first.
class WallpaperTest : public ::testing::Test {
protected:
    TempDir home;
    ScopedEnv homeEnv{"HOME", home.Path()};
    ScopedEnv configEnv{"XDG_CONFIG_HOME", home.Path()};
    ScopedEnv backendEnv{"GSETTINGS_BACKEND", "memory"};
    // The bus address names a socket path inside the temporary folder that nothing here creates.
    ScopedEnv busEnv{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.Path() + "/no-bus"};

    // True only when gsettings ran and exited with 0 for the picture-uri key.
    static bool DesktopHasBackgroundSettings()
    {
        int exitCode = -1;
        return host::RunProgram({"gsettings", "writable", "org.gnome.desktop.background", "picture-uri"}, exitCode) &&
               exitCode == 0;
    }
};

TEST_F(WallpaperTest, FileUrisEscapeWhatAUriCannotHold)
{
    struct Case {
        const char* path;
        const char* uri;
    };
    // Space, '#' and '%' become %20, %23 and %25, and non-ASCII bytes are escaped one by one with
    // upper-case hex; slashes stay as they are.
    const Case cases[] = {
        {"/home/u/wall.bmp", "file:///home/u/wall.bmp"},
        {"/home/u/My Pictures/a#1%.bmp", "file:///home/u/My%20Pictures/a%231%25.bmp"},
        {"/x/\xC3\xA9t\xC3\xA9.bmp", "file:///x/%C3%A9t%C3%A9.bmp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.uri, host::FileUri(c.path));
}

TEST_F(WallpaperTest, WithoutGsettingsTheDesktopOffersNoSetting)
{
    // PATH names an empty folder, so no gsettings program can be found.
    TempDir emptyPath;
    ScopedEnv path("PATH", emptyPath.Path());
    EXPECT_EQ(host::WallpaperResult::NotSupported, host::SetDesktopWallpaper("/tmp/wall.bmp"));
}

TEST_F(WallpaperTest, WithoutTheBackgroundSchemaTheDesktopOffersNoSetting)
{
    int exitCode = -1;
    // Skips only when gsettings itself is missing; the empty schema folders below then hide the
    // background schema.
    if (!host::RunProgram({"gsettings", "--version"}, exitCode))
        GTEST_SKIP() << "gsettings is not installed";
    TempDir noSchemas;
    ScopedEnv dataHome("XDG_DATA_HOME", noSchemas.Path());
    ScopedEnv dataDirs("XDG_DATA_DIRS", noSchemas.Path());
    ScopedEnv schemaDir("GSETTINGS_SCHEMA_DIR", noSchemas.Path());
    EXPECT_EQ(host::WallpaperResult::NotSupported, host::SetDesktopWallpaper("/tmp/wall.bmp"));
}

TEST_F(WallpaperTest, DesktopWithBackgroundSettingsTakesThePicture)
{
    if (!DesktopHasBackgroundSettings())
        GTEST_SKIP() << "no gsettings with the background schema here";
    // A relative file name is still reported as Applied.
    EXPECT_EQ(host::WallpaperResult::Applied, host::SetDesktopWallpaper("relative name.bmp"));
}

}  // namespace
