#pragma once
// Pictures on the real OpenGL device: the platform layer started once for
// the whole test program (the process-wide texture cache keeps its textures
// from test to test), a published engine with an entity manager and, when a
// test asks for one, a resource script; textures with alpha made from pixel
// functions, the drawn frame read back, and the game log in a temporary
// folder.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/GfxDevice.h"
#include "platform/PAL_Impl.h"
#include "platform/ResourceManager.h"
#include "support/CountOf.h"
#include "support/EntityTestSupport.h"
#include "support/ImageFiles.h"
#include "support/LogInTempFolder.h"
#include "support/SharedPal.h"
#include "support/TempDir.h"

namespace testsupport {

class PictureEngine : public TestEngine
{
public:
    void UseResourceScript(const std::string& path) { m_pResourceManager = new palResourceManager(path.c_str()); }
};

class PictureFixture : public ::testing::Test
{
protected:
    static constexpr int Width = 64;
    static constexpr int Height = 48;
    static constexpr uint32_t Black = 0xFF000000;

    using PixelAt = std::function<uint32_t(int x, int y)>;

    void SetUp() override
    {
        pal = static_cast<PAL_Impl*>(SharedStartedPal());
        ASSERT_NE(pal, nullptr);
        device = pal->GetDevice();
    }

    void TearDown() override
    {
        for (HTEXTURE texture : textures)
            pal->Texture_Free(texture);
    }

    static host::Image Picture(int w, int h, const PixelAt& argbAt)
    {
        host::Image image;
        image.width = w;
        image.height = h;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.pixels.push_back(argbAt(x, y));
        return image;
    }

    // A texture decoded from a PNG in memory, so that it has an image size;
    // freed after the test.
    HTEXTURE Texture(int w, int h, const PixelAt& argbAt)
    {
        const image_files::Bytes png = image_files::EncodePng(Picture(w, h, argbAt));
        const HTEXTURE texture = pal->Texture_Load(reinterpret_cast<const char*>(png.data()), uint32_t(png.size()));
        EXPECT_NE(texture, 0u);
        textures.push_back(texture);
        return texture;
    }

    // A PNG file below the temporary folder; returns its full path.
    std::string PutPng(const std::string& relative, int w, int h, const PixelAt& argbAt)
    {
        const std::string path = temp.Put(relative);
        const host::Image image = Picture(w, h, argbAt);
        EXPECT_TRUE(image_files::WritePng(path, w, h, image.pixels));
        return path;
    }

    // Clears to black, runs draw inside the scene, returns the back buffer.
    std::vector<uint32_t> Frame(const std::function<void()>& draw)
    {
        EXPECT_TRUE(pal->Gfx_BeginScene());
        pal->Gfx_Clear(Black);
        draw();
        pal->Gfx_EndScene();
        std::vector<uint32_t> pixels;
        int w = 0, h = 0;
        EXPECT_TRUE(device->ReadBackBuffer(pixels, w, h));
        EXPECT_EQ(w, Width);
        EXPECT_EQ(h, Height);
        return pixels;
    }

    static uint32_t Pixel(const std::vector<uint32_t>& pixels, int x, int y) { return pixels[y * Width + x]; }

    static int Count(const std::vector<uint32_t>& pixels, uint32_t colour)
    {
        int n = 0;
        for (uint32_t p : pixels)
            n += p == colour;
        return n;
    }

    static int RedOf(uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
    static int GreenOf(uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }

    LogInTempFolder log;
    TempDir temp;
    PAL_Impl* pal = nullptr;
    host::GfxDevice* device = nullptr;
    PictureEngine engine;
    std::vector<HTEXTURE> textures;
};

}  // namespace testsupport
