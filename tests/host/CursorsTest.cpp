// The cursors a window shows by handle: SDL's system shapes and colour
// cursors made from image files, shown over the client area.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/Cursors.h"
#include "host/FileBounds.h"
#include "host/Window.h"
#include "support/ImageFiles.h"
#include "support/TempDir.h"
#include "support/UnreadableFileRows.h"

namespace {

using host::CursorShape;

TEST(HostCursors, SystemShapesHaveHandlesOfTheirOwnWithTheArrowAsOne)
{
    EXPECT_EQ(1u, host::SystemCursorHandle(CursorShape::Arrow));
    std::vector<std::uint32_t> handles;
    for (CursorShape shape : {CursorShape::Arrow, CursorShape::Hand, CursorShape::Crosshair, CursorShape::SizeWE,
                              CursorShape::SizeNS, CursorShape::SizeNWSE, CursorShape::SizeNESW}) {
        const std::uint32_t handle = host::SystemCursorHandle(shape);
        EXPECT_NE(0u, handle);
        EXPECT_EQ(handles.end(), std::find(handles.begin(), handles.end(), handle));
        handles.push_back(handle);
    }
}

TEST(HostCursors, AnImageFileGivesOneHandleAndAnUnreadableOneNone)
{
    TempDir folder;
    const std::string picture = folder.Put("cursor.png");
    ASSERT_TRUE(image_files::WritePng(picture, 16, 8, std::vector<uint32_t>(16 * 8, 0xFF20C040u)));
    const std::uint32_t handle = host::ImageCursorHandle(picture);
    EXPECT_NE(0u, handle);
    EXPECT_NE(host::SystemCursorHandle(CursorShape::Arrow), handle);
    EXPECT_EQ(handle, host::ImageCursorHandle(picture));

    const std::string other = folder.Put("other.png");
    ASSERT_TRUE(image_files::WritePng(other, 8, 8, std::vector<uint32_t>(8 * 8, 0xFFFFFFFFu)));
    EXPECT_NE(handle, host::ImageCursorHandle(other));

    EXPECT_EQ(0u, host::ImageCursorHandle(folder.Path() + "/missing.png"));
    EXPECT_EQ(0u, host::ImageCursorHandle(folder.Put("text.png", "not a picture")));
    EXPECT_EQ(nullptr, host::CursorFor(0));
    EXPECT_EQ(nullptr, host::CursorFor(0x7FFFFFFF)) << "a handle nobody gave out";
}

// The picture is optional: none is no report. Anything else that cannot be
// read is named once, however often the cursor is asked for.
TEST(HostCursors, APictureThatCannotBeReadIsNamedOnce)
{
    TempDir folder;
    testsupport::DamageReports reports;
    const auto open = [](const std::string& path) { return host::ImageCursorHandle(path) != 0; };
    testsupport::ExpectEachRefusedAndNamedOnce({folder.Path(), ".png", host::kImageFileBound, open, false}, reports);
}

// A window, a colour cursor made from a picture and the hand.
struct CursorWindow {
    TempDir folder;
    host::Window window;
    std::uint32_t image = 0;
    std::uint32_t hand = 0;

    bool Open()
    {
        const std::string picture = folder.Put("glass.png");
        if (!host::Window::InitVideo() ||
            !image_files::WritePng(picture, 32, 32, std::vector<uint32_t>(32 * 32, 0xC0A06020u)) ||
            !window.Create("cursors", 64, 48, false))
            return false;
        image = host::ImageCursorHandle(picture);
        hand = host::SystemCursorHandle(CursorShape::Hand);
        return true;
    }
};

// The window keeps the handle it shows and has SDL show or hide the cursor;
// a shape the video driver cannot make shows the arrow, and none hides the
// cursor.
TEST(HostCursors, TheWindowShowsTheCursorOfTheHandle)
{
    CursorWindow w;
    ASSERT_TRUE(w.Open());
    host::Window& window = w.window;
    const std::uint32_t image = w.image;
    const std::uint32_t hand = w.hand;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first window" : "made again for the next window");
        // A cursor shown again after none, as well as one after another.
        for (std::uint32_t handle : {image, 0u, hand, image, 0u}) {
            window.SetCursor(handle);
            EXPECT_EQ(handle, window.ShownCursor());
            EXPECT_EQ(handle ? SDL_ENABLE : SDL_DISABLE, SDL_ShowCursor(SDL_QUERY)) << handle;
        }
        window.Destroy();
        ASSERT_TRUE(window.Create("cursors again", 64, 48, false));
    }
    window.Destroy();
}

// Which SDL cursor is shown can be seen only where the video driver makes
// cursors: the offscreen driver makes none, so there this is skipped.
TEST(HostCursors, SdlShowsTheCursorMadeForTheHandle)
{
    CursorWindow w;
    ASSERT_TRUE(w.Open());
    host::Window& window = w.window;
    const std::uint32_t image = w.image;
    const std::uint32_t hand = w.hand;
    if (!host::CursorFor(image) || !host::CursorFor(hand)) {
        window.Destroy();
        GTEST_SKIP() << "the video driver (" << SDL_GetCurrentVideoDriver() << ") makes no cursors";
    }
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first window" : "made again for the next window");
        for (std::uint32_t handle : {image, hand}) {
            window.SetCursor(handle);
            EXPECT_EQ(host::CursorFor(handle), SDL_GetCursor());
        }
        window.Destroy();
        ASSERT_TRUE(window.Create("cursors again", 64, 48, false));
    }
    window.Destroy();
}

}  // namespace
