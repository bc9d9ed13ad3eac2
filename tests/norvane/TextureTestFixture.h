#pragma once
// A started platform layer on a real OpenGL context, a temporary folder for
// image files and the game log, and helpers to look at textures, frames and
// the log.

#include "Norvane/Core/Log/Log.h"
#include "host/FileSystem.h"
#include "platform/DrawingFixture.h"
#include "support/CountOf.h"
#include "support/ImageFiles.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <string>

class TextureTestFixture : public DrawingFixture {
protected:
    void SetUp() override
    {
        DrawingFixture::SetUp();
        CLog::Instance().Open(LogPath());
    }

    // Writes an image below the temporary folder; returns its full path.
    std::string PutImage(const std::string& relative, image_files::Format format, int width, int height,
                         uint32_t argb)
    {
        const std::string path = temp.Put(relative);
        EXPECT_TRUE(image_files::WriteSolid(path, format, width, height, argb)) << path;
        return path;
    }

    // The log as text with plain line feeds.
    std::string LogText()
    {
        std::string text;
        host::ReadFile(LogPath(), text);
        return host::FromCrLf(text);
    }

    // One texel of a texture's surface.
    uint32_t Texel(HTEXTURE texture, int x, int y)
    {
        const int width = pal->Texture_GetWidth(texture, false);
        const uint32_t* pixels = pal->Texture_Lock(texture, true);
        EXPECT_NE(pixels, nullptr);
        const uint32_t texel = pixels ? pixels[static_cast<size_t>(y) * width + x] : 0;
        pal->Texture_Unlock(texture);
        return texel;
    }

    std::string LogPath() const { return temp.Path() + "/Log.html"; }

    // The software renderer's own worker threads synchronise in ways
    // ThreadSanitizer cannot see; drawing on the calling thread keeps its
    // reports to this program's threads.
    ScopedEnv rendererThreads{"LP_NUM_THREADS", "0"};
    TempDir temp;
};

// Channels of an A8R8G8B8 word.
inline int AlphaOf(uint32_t c) { return static_cast<int>(c >> 24); }
inline int RedOf(uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
inline int GreenOf(uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
inline int BlueOf(uint32_t c) { return static_cast<int>(c & 0xFF); }
