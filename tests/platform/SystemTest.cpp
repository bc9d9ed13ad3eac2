// The instance's life, its states and the plain log.

#include <algorithm>
#include <filesystem>

#include "PalFixture.h"
#include "host/FileSystem.h"
#include "support/FileContents.h"
#include "support/TempDir.h"

namespace {

TEST(PalCreate, SharesOneCountedInstanceOfTheRightVersion) {
    EXPECT_EQ(palCreate(0x181), nullptr);
    EXPECT_EQ(PAL_Impl::Instance(), nullptr);

    PAL* first = palCreate(PAL_VERSION);
    PAL* second = palCreate(PAL_VERSION);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    first->Release();
    EXPECT_EQ(PAL_Impl::Instance(), second);
    second->Release();
    EXPECT_EQ(PAL_Impl::Instance(), nullptr);
}

TEST(PalStates, DefaultsAndWhatCanBeReadBack) {
    PAL* pal = palCreate(PAL_VERSION);
    const struct {
        palBoolState state;
        bool value;
    } bools[] = {{PAL_WINDOWED, false},     {PAL_ZBUFFER, false},    {PAL_TEXTUREFILTER, true},
                 {PAL_USESOUND, true},      {PAL_DONTSUSPEND, false}, {PAL_HIDEMOUSE, true},
                 {PAL_TEXTURECLAMP, false}, {PAL_FRAMEPACING, false}};
    for (const auto& b : bools)
        EXPECT_EQ(pal->System_GetStateBool(b.state), b.value) << b.state;
    const struct {
        palIntState state;
        int value;
    } ints[] = {{PAL_SCREENWIDTH, 800}, {PAL_SCREENHEIGHT, 600}, {PAL_SCREENBPP, 32},   {PAL_SAMPLERATE, 44100},
                {PAL_FXVOLUME, 100},    {PAL_MUSVOLUME, 100},    {PAL_STREAMVOLUME, 100}, {PAL_FPS, 0},
                {PAL_POWERSTATUS, -2}};
    for (const auto& i : ints)
        EXPECT_EQ(pal->System_GetStateInt(i.state), i.value) << i.state;
    EXPECT_STREQ(pal->System_GetStateString(PAL_TITLE), "PAL");
    EXPECT_EQ(pal->System_GetStateString(PAL_LOGFILE), nullptr);
    EXPECT_EQ(pal->System_GetStateHwnd(PAL_HWND), 0u);

    pal->System_SetStateBool(PAL_ZBUFFER, true);  // no device yet: taken
    EXPECT_TRUE(pal->System_GetStateBool(PAL_ZBUFFER));
    pal->System_SetStateBool(PAL_ZBUFFER, false);
    pal->System_SetStateBool(PAL_FRAMEPACING, true);
    EXPECT_FALSE(pal->System_GetStateBool(PAL_FRAMEPACING));
    pal->System_SetStateBool(static_cast<palBoolState>(7), true);
    EXPECT_FALSE(pal->System_GetStateBool(static_cast<palBoolState>(7)));
    pal->System_SetStateInt(PAL_POWERSTATUS, 50);
    EXPECT_EQ(pal->System_GetStateInt(PAL_POWERSTATUS), -2);
    pal->System_SetStateString(PAL_TITLE, std::string(300, 'x').c_str());
    EXPECT_EQ(std::string(pal->System_GetStateString(PAL_TITLE)).size(), 255u);
    pal->Release();
}

TEST(PalLog, LinesAreAppendedWithWindowsLineEnds) {
    TempDir folder;
    PAL* pal = palCreate(PAL_VERSION);
    const std::string log = folder.Path() + "/app.log";
    pal->System_Log("before any log file");  // kept for the first file
    pal->System_SetStateString(PAL_LOGFILE, log.c_str());
    pal->System_Log("value %d", 42);
    pal->System_Log("two\nlines");
    EXPECT_EQ(FileContents(log), "before any log file\r\nvalue 42\r\ntwo\r\nlines\r\n");

    // Setting the name again starts the file afresh; lines logged while no
    // file is set after the first one are dropped.
    pal->System_SetStateString(PAL_LOGFILE, "");
    pal->System_Log("between two files");
    pal->System_SetStateString(PAL_LOGFILE, log.c_str());
    EXPECT_EQ(FileContents(log), "");

    // A file that cannot be written empties the name.
    pal->System_SetStateString(PAL_LOGFILE, (folder.Path() + "/missing/app.log").c_str());
    EXPECT_EQ(pal->System_GetStateString(PAL_LOGFILE), nullptr);
    pal->Release();
}

TEST(PalLog, ALinkInTheFilesPlaceStays) {
    namespace fs = std::filesystem;
    TempDir folder;
    const std::string log = folder.Path() + "/app.log", elsewhere = folder.Path() + "/elsewhere.log";
    PAL* pal = palCreate(PAL_VERSION);

    // A working link: the file it leads to is started afresh and written.
    host::WriteFileAtomic(elsewhere, "an earlier run\r\n");
    fs::create_symlink(elsewhere, log);
    pal->System_SetStateString(PAL_LOGFILE, log.c_str());
    pal->System_Log("this run");
    EXPECT_TRUE(fs::is_symlink(log));
    EXPECT_EQ(FileContents(elsewhere), "this run\r\n");

    // A link that leads nowhere (a drive not there now) is never replaced.
    fs::remove(log);
    fs::create_symlink(folder.Path() + "/unmounted/app.log", log);
    pal->System_SetStateString(PAL_LOGFILE, log.c_str());
    pal->System_Log("lost");
    EXPECT_TRUE(fs::is_symlink(log));
    EXPECT_FALSE(fs::exists(folder.Path() + "/unmounted"));
    EXPECT_EQ(pal->System_GetStateString(PAL_LOGFILE), nullptr);
    pal->Release();
}

class PalLifecycleTest : public PalFixture {
protected:
    void Configure() override {
        log = folder.Path() + "/app.log";
        pal->System_SetStateString(PAL_LOGFILE, log.c_str());
        pal->System_SetStateString(PAL_TITLE, "Lifecycle");
    }
    TempDir folder;
    std::string log;
};

TEST_F(PalLifecycleTest, StartUpAndShutdownAreLogged) {
    EXPECT_NE(pal->System_GetStateHwnd(PAL_HWND), 0u);
    pal->System_SetStateInt(PAL_SCREENWIDTH, 1000);  // the device exists: ignored
    EXPECT_EQ(pal->System_GetStateInt(PAL_SCREENWIDTH), Width);
    pal->System_SetStateBool(PAL_ZBUFFER, true);  // ignored too
    EXPECT_FALSE(pal->System_GetStateBool(PAL_ZBUFFER));
    pal->System_Shutdown();
    EXPECT_EQ(pal->System_GetStateHwnd(PAL_HWND), 0u);

    const std::string text = FileContents(log);
    for (const char* line : {"PAL Started..\r\n\r\n", "PAL version: 1.80\r\n", "Application: Lifecycle\r\n",
                             "OS: Linux ", "Memory: ", "D3D Driver: ", "Mode: 64 x 48 x X8R8G8B8\r\n\r\n",
                             "Init done.\r\n\r\n", "\r\nFinishing..\r\n", "The End.\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_LT(text.find("Init done."), text.find("Finishing.."));
}

// Two users of the one counted instance may each start it: the second
// start joins the running layer, whose window, device and textures stay.
TEST_F(PalLifecycleTest, StartingAgainWhileStartedKeepsTheRunningLayer) {
    const HTEXTURE green = pal->Texture_Create(4, 4);
    ASSERT_NE(green, 0u);
    uint32_t* pixels = pal->Texture_Lock(green, false);
    ASSERT_NE(pixels, nullptr);
    std::fill(pixels, pixels + 16, 0xFF00FF00u);
    pal->Texture_Unlock(green);
    const HWINDOW window = pal->System_GetStateHwnd(PAL_HWND);

    PAL* second = palCreate(PAL_VERSION);
    ASSERT_EQ(second, pal);
    for (int start = 0; start < 2; ++start) {
        ASSERT_TRUE(second->System_Initiate()) << second->System_GetErrorMessage();
        EXPECT_EQ(second->System_GetStateHwnd(PAL_HWND), window);
        const palQuad quad = Quad(8, 8, 16, 16, 0xFFFFFFFF, green);
        const std::vector<uint32_t> frame = DrawFrame(0xFF0000FF, [&] { pal->Gfx_RenderQuad(&quad); });
        EXPECT_EQ(Pixel(frame, 12, 12), 0xFF00FF00u);
        EXPECT_EQ(Pixel(frame, 40, 40), 0xFF0000FFu);
    }
    second->Release();
    EXPECT_NE(pal->System_GetStateHwnd(PAL_HWND), 0u);

    size_t starts = 0;
    const std::string text = FileContents(log);
    for (size_t at = text.find("Init done."); at != std::string::npos; at = text.find("Init done.", at + 1))
        ++starts;
    EXPECT_EQ(starts, 1u);
    EXPECT_EQ(text.find("The End."), std::string::npos);
    pal->Texture_Free(green);
}

TEST_F(PalLifecycleTest, ErrorsAreLoggedAndKeptAsTheLastMessage) {
    pal->PostError("first");
    pal->PostError("second");
    EXPECT_STREQ(pal->System_GetErrorMessage(), "second");
    EXPECT_NE(FileContents(log).find("first\r\nsecond\r\n"), std::string::npos);
}

TEST(PalInitiate, FailsWhenTheSoundLibraryIsWanted) {
    PAL* pal = palCreate(PAL_VERSION);
    pal->System_SetStateBool(PAL_WINDOWED, true);
    pal->System_SetStateInt(PAL_SCREENWIDTH, 32);
    pal->System_SetStateInt(PAL_SCREENHEIGHT, 32);
    EXPECT_FALSE(pal->System_Initiate());
    EXPECT_EQ(pal->System_GetStateHwnd(PAL_HWND), 0u);
    pal->Release();
}

}  // namespace
