// The desktop script functions with home, documents and configuration in a
// temporary folder. The desktop's settings program is a recording stand-in
// first in PATH, so the user's real wallpaper is never touched.
#include "Norvane/Core/Desktop/DesktopFunctions.h"
#include "Norvane/Core/Desktop/RegistryKey.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "host/BmpWriter.h"
#include "host/FileSystem.h"
#include "host/ImageDecoder.h"
#include "host/Registry.h"
#include "host/Wallpaper.h"
#include "host/Window.h"
#include "platform/PAL.h"
#include "support/EntityTestSupport.h"
#include "support/ScopedEnv.h"
#include "support/SharedPal.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

namespace {

using namespace Norvane;

// Reads as a table: exact 4:3 sizes pick a form by size (1024x768 its own, 640x480 and 800x600 the
// 800x600 form, 1280x960 and 1600x1200 the 1280x960 form), while 1024x769, 5:4, 16:9, portrait and
// a 0x0 size all fall to the 1280x800 form.
TEST(WallpaperForm, ChosenByTheScreensSizeAndProportions)
{
    struct Case {
        float width, height;
        const char* suffix;
    };
    const Case cases[] = {
        {1024, 768, "-1024x768.bmp"},  {800, 600, "-800x600.bmp"},   {640, 480, "-800x600.bmp"},
        {1600, 1200, "-1280x960.bmp"}, {1280, 960, "-1280x960.bmp"}, {1280, 1024, "-1280x800.bmp"},
        {1280, 800, "-1280x800.bmp"},  {1920, 1080, "-1280x800.bmp"}, {768, 1024, "-1280x800.bmp"},
        {1024, 769, "-1280x800.bmp"},  {0, 0, "-1280x800.bmp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.suffix, std::string(WallpaperSuffix(ChooseWallpaperForm(c.width, c.height))))
            << c.width << " x " << c.height;
}

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host::Window::InitVideo());
        const std::string settings = tools.Put(
            "gsettings", "#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"" + tools.Path() + "/calls\"\nexit 0\n");
        // Without the execute bit the script could not be started through PATH.
        std::filesystem::permissions(settings, std::filesystem::perms::owner_all);
        // The functions that write into the documents folder do nothing without it, as the
        // resource copy test shows, so it must exist first.
        std::filesystem::create_directories(home.Path() + "/Documents");
    }

    // Returns the recorded commands, one per newline-ended line, in the order they were run; a
    // last line without a newline is not returned.
    std::vector<std::string> SettingsCalls()
    {
        std::string text;
        host::ReadFile(tools.Path() + "/calls", text);
        std::vector<std::string> calls;
        for (std::string::size_type start = 0, end; (end = text.find('\n', start)) != std::string::npos;
             start = end + 1)
            calls.push_back(text.substr(start, end - start));
        return calls;
    }

    static std::string PictureUriSet(const std::string& path)
    {
        return "set org.gnome.desktop.background picture-uri " + host::FileUri(path);
    }

    // A script's path to a file: relative to the program folder.
    static std::string FromProgramFolder(const std::string& path)
    {
        return std::filesystem::relative(path, GetModuleFolder()).string();
    }

    // Uses the real desktop size, so the expectations follow whatever screen the tests run on.
    static int ScreenForm()
    {
        int w = 0, h = 0;
        host::DesktopSize(w, h);
        return ChooseWallpaperForm(float(w), float(h));
    }

    TempDir home;
    TempDir tools;
    ScopedEnv homeEnv{"HOME", home.Path()};
    ScopedEnv configEnv{"XDG_CONFIG_HOME", home.Path() + "/.config"};
    ScopedEnv dataEnv{"XDG_DATA_HOME", home.Path() + "/.local/share"};
    ScopedEnv pathEnv{"PATH", tools.Path() + ":/usr/bin:/bin"};
    testsupport::LogInTempFolder log;
};

TEST_F(DesktopTest, NamedWallpapersComeFromTheProgramFolder)
{
    // A single name gets the suffix of the screen's form appended and is resolved against the
    // program folder.
    CScriptManager::Instance()->DoString("SetSystemWallpaper('pics/wall')");
    // With four names no suffix is added: the name at the index of the screen's form is used as it
    // stands, which is why the form indexes fourNames below.
    CScriptManager::Instance()->DoString("SetSystemWallpaper('a.bmp', 'b.bmp', 'c.bmp', 'd.bmp')");
    const char* fourNames[] = {"a.bmp", "b.bmp", "c.bmp", "d.bmp"};
    const std::vector<std::string> calls = SettingsCalls();
    const std::string expected[] = {
        PictureUriSet(GetModuleFolder() + "pics/wall" + WallpaperSuffix(ScreenForm())),
        PictureUriSet(GetModuleFolder() + fourNames[ScreenForm()]),
    };
    for (const std::string& call : expected)
        EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), call)) << call;
}

TEST_F(DesktopTest, WithoutASettingsProgramTheLogSaysTheDesktopOffersNone)
{
    // A PATH holding only the temp home has no gsettings on it, so the wallpaper cannot be set and
    // the log says why.
    ScopedEnv noTools("PATH", home.Path());
    SetSystemWallpaper("wall");
    EXPECT_NE(std::string::npos, log.Text().find("The desktop offers no wallpaper setting"));
}

TEST_F(DesktopTest, PictureForTheScreenIsSavedAsBmpInTheDocumentsAndSet)
{
    ASSERT_NE(nullptr, testsupport::SharedStartedPal());

    // Sizes that are no powers of two: the saved file keeps the picture's.
    std::vector<std::uint32_t> square(40 * 30, 0xFF336699u), wide(50 * 20, 0xFFCC8844u);
    const std::string squarePath = home.Path() + "/pics/square.bmp", widePath = home.Path() + "/pics/wide.bmp";
    std::filesystem::create_directories(home.Path() + "/pics");
    ASSERT_TRUE(host::SaveBmp(squarePath, square.data(), 40, 30, 40));
    ASSERT_TRUE(host::SaveBmp(widePath, wide.data(), 50, 20, 50));
    // Form 3 is the one the test treats as not 4:3. For it SetSystemWallpaper takes its second
    // picture, the wide one; for every other form it takes the first.
    const bool fourToThree = ScreenForm() != 3;
    const std::string chosen = fourToThree ? "square" : "wide";

    EXPECT_TRUE(SetSystemWallpaper(squarePath, widePath));
    // The chosen picture is written into the documents folder under its own base name with a .bmp
    // extension.
    const std::string saved = home.Path() + "/Documents/" + chosen + ".bmp";
    std::string bytes;
    ASSERT_TRUE(host::ReadFile(saved, bytes));
    host::DecodedImage image;
    ASSERT_EQ(host::kImageOk, host::DecodeImage(bytes.data(), bytes.size(), image));
    EXPECT_EQ(fourToThree ? 40 : 50, image.image.width);
    EXPECT_EQ(fourToThree ? 30 : 20, image.image.height);
    // The colour at (1,1) confirms which picture was saved, not just its size.
    EXPECT_EQ(fourToThree ? 0xFF336699u : 0xFFCC8844u, image.image.At(1, 1));
    const std::vector<std::string> calls = SettingsCalls();
    EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), PictureUriSet(saved)));

    // Only the picture the screen does not take, or neither: false.
    const std::string missing = home.Path() + "/pics/missing.bmp";
    EXPECT_FALSE(fourToThree ? SetSystemWallpaper(missing, widePath) : SetSystemWallpaper(squarePath, missing));
    EXPECT_FALSE(SetSystemWallpaper(missing, missing));
}

TEST_F(DesktopTest, ScreenSaversAreRegisteredAndInstallersStarted)
{
    const std::string saver = home.Put("savers/Night.EXE", "not run");
    CScriptManager::Instance()->DoString("SetSystemScreenSaver('" + FromProgramFolder(saver) + "')");
    std::string value;
    ASSERT_TRUE(host::GetRegistryString("Control Panel\\Desktop", "SCRNSAVE.EXE", value));
    EXPECT_EQ(saver, value);  // absolute, without the ".." of the relative name

    // A missing file registers nothing.
    SetSystemScreenSaver(FromProgramFolder(home.Path() + "/savers/gone.scr"));
    // The earlier registration is left as it was.
    ASSERT_TRUE(host::GetRegistryString("Control Panel\\Desktop", "SCRNSAVE.EXE", value));
    EXPECT_EQ(saver, value);

    // "exe" in lower case: started, not registered.
    const std::string installer = home.Put("savers/setup.exe", "#!/bin/sh\ntouch \"$0.ran\"\n");
    std::filesystem::permissions(installer, std::filesystem::perms::owner_all);
    SetSystemScreenSaver(FromProgramFolder(installer));
    // The installer is started without waiting for it. The loop polls for the marker its script
    // touches beside itself, giving it up to 1000 tries of 10 ms.
    for (int i = 0; i < 1000 && !host::Exists(installer + ".ran"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(host::Exists(installer + ".ran"));
    ASSERT_TRUE(host::GetRegistryString("Control Panel\\Desktop", "SCRNSAVE.EXE", value));
    // Starting an installer leaves the registered screen saver unchanged.
    EXPECT_EQ(saver, value);
}

TEST_F(DesktopTest, RegistryKeyTellsWhetherItWasCreated)
{
    {
        // The inner block closes this key before the same key is opened again below.
        CRegistryKey key("Software\\Game");
        EXPECT_TRUE(key.IsOpen());
        EXPECT_TRUE(key.IsCreated());
        EXPECT_TRUE(key.SetStringValue("Name", "value"));
    }
    // Opened under a name differing only in case, the key is found as the existing one, so
    // IsCreated is false.
    CRegistryKey again("software\\game");
    EXPECT_TRUE(again.IsOpen());
    EXPECT_FALSE(again.IsCreated());
}

TEST_F(DesktopTest, ResourceCopiesReplaceFilesInTheDocuments)
{
    const std::string source = home.Put("game/readme.txt", "new text");
    home.Put("Documents/Readme.txt", "old text");
    // The script is given a program-folder-relative source and a bare file name, and the existing
    // Readme.txt in the documents folder is overwritten.
    CScriptManager::Instance()->DoString("SaveResourceIntoMyDocumetsFolder('" + FromProgramFolder(source) +
                                         "', 'Readme.txt')");
    std::string copied;
    ASSERT_TRUE(host::ReadFile(home.Path() + "/Documents/Readme.txt", copied));
    EXPECT_EQ("new text", copied);

    // Without a documents folder nothing is copied, and nothing made.
    std::filesystem::remove_all(home.Path() + "/Documents");
    SaveResourceIntoMyDocumetsFolder(FromProgramFolder(source), "Readme.txt");
    EXPECT_FALSE(host::Exists(home.Path() + "/Documents"));
}

// A file of the person's in the documents folder that is a link stays a
// link: the resource copy and the wallpaper are written where it leads.
TEST_F(DesktopTest, WritersIntoTheDocumentsKeepALinkThere)
{
    ASSERT_NE(nullptr, testsupport::SharedStartedPal());
    std::vector<std::uint32_t> pixels(40 * 30, 0xFF336699u);
    const std::string picture = home.Path() + "/pics/wall.bmp";
    std::filesystem::create_directories(home.Path() + "/pics");
    ASSERT_TRUE(host::SaveBmp(picture, pixels.data(), 40, 30, 40));
    const std::string source = home.Put("game/readme.txt", "new text");

    struct Case {
        const char* name;
        const char* fileName;  // in the documents folder
        std::function<void()> write;
        const char* startsWith;
    };
    const Case cases[] = {
        {"a resource copy", "Readme.txt",
         [&] { SaveResourceIntoMyDocumetsFolder(FromProgramFolder(source), "Readme.txt"); }, "new text"},
        {"a wallpaper", "wall.bmp", [&] { EXPECT_TRUE(SetSystemWallpaper(picture, picture)); }, "BM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string elsewhere = home.Put(std::string("elsewhere/") + c.fileName, "old");
        const std::string link = home.Path() + "/Documents/" + c.fileName;
        std::filesystem::create_symlink(elsewhere, link);
        c.write();
        // The writer must follow the link, not replace it with a regular file, so the link and its
        // target are checked before the content.
        ASSERT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(elsewhere, std::filesystem::read_symlink(link).string());
        std::string written;
        ASSERT_TRUE(host::ReadFile(elsewhere, written));
        // rfind with position 0 tests only the start: the copied text, or "BM", the signature
        // every BMP file begins with.
        EXPECT_EQ(0u, written.rfind(c.startsWith, 0)) << written.substr(0, 16);
    }
}

}  // namespace
