#pragma once
// Draws one frame on the real OpenGL device and looks at what it left in the
// back buffer.

#include <algorithm>
#include <functional>
#include <ostream>

#include "PalFixture.h"
#include "host/BmpWriter.h"

struct PixelBounds {
    int left, top, right, bottom;
    bool operator==(const PixelBounds& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

inline std::ostream& operator<<(std::ostream& os, const PixelBounds& b) {
    return os << "(" << b.left << "," << b.top << ")-(" << b.right << "," << b.bottom << ")";
}

class DrawingFixture : public PalFixture {
protected:
    static constexpr uint32_t Black = 0xFF000000;

    // Clears to black, runs draw inside the scene and returns the back buffer.
    std::vector<uint32_t> Frame(const std::function<void()>& draw) {
        EXPECT_TRUE(pal->Gfx_BeginScene());
        pal->Gfx_Clear(Black);
        draw();
        pal->Gfx_EndScene();
        return BackBuffer();
    }

    using Bounds = PixelBounds;
    static constexpr Bounds Nothing = {Width, Height, -1, -1};

    // Inclusive pixel bounds of everything that is not black.

    Bounds Drawn(const std::vector<uint32_t>& pixels) {
        Bounds b = Nothing;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                if (Pixel(pixels, x, y) != Black) {
                    b.left = std::min(b.left, x);
                    b.top = std::min(b.top, y);
                    b.right = std::max(b.right, x);
                    b.bottom = std::max(b.bottom, y);
                }
        return b;
    }

    // A texture decoded from a BMP image in memory, so that it has an image
    // size of its own; BMP pixels are opaque.
    HTEXTURE LoadTexture(int w, int h, const std::function<uint32_t(int x, int y)>& colourAt) {
        std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pixels[static_cast<size_t>(y) * w + x] = colourAt(x, y);
        std::vector<uint8_t> bmp = host::EncodeBmp(pixels.data(), w, h, w);
        HTEXTURE texture = pal->Texture_Load(reinterpret_cast<const char*>(bmp.data()), uint32_t(bmp.size()));
        EXPECT_NE(texture, 0u) << pal->System_GetErrorMessage();
        return texture;
    }

    int Count(const std::vector<uint32_t>& pixels, uint32_t colour) {
        int n = 0;
        for (uint32_t p : pixels)
            n += p == colour;
        return n;
    }
};

