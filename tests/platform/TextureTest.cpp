// Textures and render targets on a real OpenGL context.
#include <cstring>

#include "PalFixture.h"
#include "support/ImageFiles.h"
#include "support/TempDir.h"

using namespace image_files;

namespace {

class TextureTest : public PalFixture {
protected:
    HTEXTURE LoadFromMemory(const Bytes& file, bool mipmap = false)
    {
        return pal->Texture_Load(reinterpret_cast<const char*>(file.data()), static_cast<uint32_t>(file.size()),
                                 mipmap);
    }

    // The texture's pixels as the device holds them.
    std::vector<uint32_t> DevicePixels(HTEXTURE texture)
    {
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(device->ReadTexture(texture, pixels));
        return pixels;
    }
};

}  // namespace

TEST_F(TextureTest, LoadedPictureKeepsItsSizeOnAPaddedSurface)
{
    const host::Image picture = Gradient(300, 200);
    TempDir folder;
    const Bytes png = EncodePng(picture);
    const std::string file = folder.Put("Picture.PNG", std::string(png.begin(), png.end()));
    for (const HTEXTURE texture : {LoadFromMemory(png), pal->Texture_Load(file.c_str()),
                                   pal->Texture_Load((folder.Path() + "\\picture.png").c_str(), 0, true)}) {
        ASSERT_NE(0u, texture) << pal->System_GetErrorMessage();
        EXPECT_EQ(300, pal->Texture_GetWidth(texture, true));
        EXPECT_EQ(200, pal->Texture_GetHeight(texture, true));
        EXPECT_EQ(512, pal->Texture_GetWidth(texture));
        EXPECT_EQ(256, pal->Texture_GetHeight(texture));
        EXPECT_EQ(60000, pal->Texture_GetSize(texture, true));
        EXPECT_EQ(524288, pal->Texture_GetSize(texture, false));

        const std::vector<uint32_t> onDevice = DevicePixels(texture);
        ASSERT_EQ(512u * 256u, onDevice.size());
        EXPECT_EQ(picture.At(0, 0), onDevice[0]);
        EXPECT_EQ(picture.At(299, 199), onDevice[199 * 512 + 299]);
        EXPECT_EQ(0u, onDevice[0 * 512 + 300]);    // transparent black padding
        EXPECT_EQ(0u, onDevice[200 * 512 + 0]);

        const uint32_t* locked = pal->Texture_Lock(texture, true, 0, 0, 0, 0);
        ASSERT_NE(nullptr, locked);
        EXPECT_EQ(picture.At(299, 199), locked[199 * 512 + 299]);
        pal->Texture_Unlock(texture);
        pal->Texture_Free(texture);
    }
}

TEST_F(TextureTest, WritableLockReachesTheDeviceOnUnlockAndReadOnlyDoesNot)
{
    const HTEXTURE texture = pal->Texture_Create(100, 50);
    ASSERT_NE(0u, texture);
    EXPECT_EQ(0, pal->Texture_GetWidth(texture, true));  // not a loaded picture
    EXPECT_EQ(128, pal->Texture_GetWidth(texture));
    EXPECT_EQ(64, pal->Texture_GetHeight(texture));

    // A rectangle: the pointer is its first pixel, rows a surface width apart.
    uint32_t* p = pal->Texture_Lock(texture, false, 10, 20, 3, 2);
    ASSERT_NE(nullptr, p);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            p[y * 128 + x] = 0xFF000000u | static_cast<uint32_t>(y * 16 + x);
    pal->Texture_Unlock(texture);
    std::vector<uint32_t> onDevice = DevicePixels(texture);
    EXPECT_EQ(0xFF000000u, onDevice[20 * 128 + 10]);
    EXPECT_EQ(0xFF000012u, onDevice[21 * 128 + 12]);
    EXPECT_EQ(0u, onDevice[21 * 128 + 13]);

    // Width 0 locks the whole surface, whatever left and top say.
    uint32_t* whole = pal->Texture_Lock(texture, true, 50, 40, 0, 7);
    ASSERT_NE(nullptr, whole);
    EXPECT_EQ(0xFF000012u, whole[21 * 128 + 12]);
    whole[0] = 0xFFFFFFFFu;  // written through a read-only lock: never uploaded
    pal->Texture_Unlock(texture);
    EXPECT_EQ(0u, DevicePixels(texture)[0]);
    pal->Texture_Free(texture);
}

TEST_F(TextureTest, BadLocksFailWithTheirMessage)
{
    const HTEXTURE texture = pal->Texture_Create(16, 16);
    ASSERT_NE(nullptr, pal->Texture_Lock(texture, true, 0, 0, 0, 0));
    EXPECT_EQ(nullptr, pal->Texture_Lock(texture, true, 0, 0, 0, 0));  // already locked
    EXPECT_STREQ("Can't lock texture", pal->System_GetErrorMessage());
    pal->Texture_Unlock(texture);
    EXPECT_EQ(nullptr, pal->Texture_Lock(texture, true, 10, 10, 8, 8));  // beyond the surface
    EXPECT_EQ(nullptr, pal->Texture_Lock(0, true, 0, 0, 0, 0));
    pal->Texture_Free(texture);
    EXPECT_EQ(nullptr, pal->Texture_Lock(texture, true, 0, 0, 0, 0));  // freed
}

TEST_F(TextureTest, DdsKeepsItsOwnFormatWhenItHasOneElseBecomes32Bit)
{
    // DXT1: a compressed texture, measured in blocks, never locked.
    const HTEXTURE dxt = LoadFromMemory(MakeDds(8, 4, 0x4, kDxt1, 0, 0, 0, 0, 0, Bytes(16, 0x55)));
    ASSERT_NE(0u, dxt) << pal->System_GetErrorMessage();
    EXPECT_EQ(8, pal->Texture_GetWidth(dxt, true));
    EXPECT_EQ(16, pal->Texture_GetSize(dxt, false));
    const std::string before = pal->System_GetErrorMessage();
    EXPECT_EQ(nullptr, pal->Texture_Lock(dxt, true, 0, 0, 0, 0));
    EXPECT_EQ(before, pal->System_GetErrorMessage());  // refused without a message

    // 24-bit RGB has no texture format: the second try makes it A8R8G8B8.
    const HTEXTURE rgb = LoadFromMemory(MakeDds(1, 1, 0x40, 0, 24, 0xFF0000, 0xFF00, 0xFF, 0, {0x33, 0x22, 0x11}));
    ASSERT_NE(0u, rgb) << pal->System_GetErrorMessage();
    const uint32_t* pixel = pal->Texture_Lock(rgb, true, 0, 0, 0, 0);
    ASSERT_NE(nullptr, pixel);
    EXPECT_EQ(0xFF112233u, pixel[0]);
    pal->Texture_Unlock(rgb);
    EXPECT_EQ(4, pal->Texture_GetSize(rgb, false));
}

TEST_F(TextureTest, UndecodableDataFailsWithBothResultCodes)
{
    const Bytes junk = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    EXPECT_EQ(0u, LoadFromMemory(junk));
    EXPECT_STREQ("Can't create texture, HRESULT1 = -2005529767, HRESULT2 = -2005529767\nFileName: (memory)",
                 pal->System_GetErrorMessage());

    TempDir folder;
    const std::string file = folder.Put("broken.png", "\x89PNG\r\n\x1a\n broken");
    EXPECT_EQ(0u, pal->Texture_Load(file.c_str()));
    EXPECT_EQ("Can't create texture, HRESULT1 = -2005529767, HRESULT2 = -2005529767\nFileName: " + file,
              pal->System_GetErrorMessage());
    const std::string missing = folder.Path() + "/missing.png";
    EXPECT_EQ(0u, pal->Texture_Load(missing.c_str()));
    EXPECT_EQ("Can't load resource: " + missing, pal->System_GetErrorMessage());
}

TEST_F(TextureTest, RenderTargetsDrawAndSurviveADeviceRebuild)
{
    const HTARGET target = pal->Target_Create(100, 60, true);
    ASSERT_NE(0u, target) << pal->System_GetErrorMessage();
    const HTEXTURE texture = pal->Target_GetTexture(target);
    ASSERT_NE(0u, texture);
    EXPECT_EQ(128, pal->Texture_GetWidth(texture));
    EXPECT_EQ(64, pal->Texture_GetHeight(texture));
    EXPECT_EQ(0u, pal->Target_GetTexture(0));
    EXPECT_EQ(nullptr, pal->Texture_Lock(texture, true, 0, 0, 0, 0));  // lives on the device only

    auto drawRed = [&] {
        ASSERT_TRUE(pal->Gfx_BeginScene(target));
        pal->Gfx_Clear(0xFF000000);
        const palQuad q = Quad(0, 0, 4, 4, 0xFFFF0000);
        pal->Gfx_RenderQuad(&q);
        pal->Gfx_EndScene();
        const std::vector<uint32_t> pixels = DevicePixels(pal->Target_GetTexture(target));
        ASSERT_EQ(128u * 64u, pixels.size());
        EXPECT_EQ(0xFFFF0000u, pixels[3 * 128 + 3] | 0xFF000000u);
        EXPECT_EQ(0xFF000000u, pixels[3 * 128 + 4] | 0xFF000000u);
    };
    drawRed();
    // Moving to presentation at the retrace rebuilds the device.
    pal->System_SetStateInt(PAL_FPS, -1);
    drawRed();

    pal->Target_Free(target + 12345);  // unknown: nothing happens
    EXPECT_NE(0u, pal->Target_GetTexture(target));
    pal->Target_Free(target);
    EXPECT_EQ(0u, pal->Target_GetTexture(target));
}
