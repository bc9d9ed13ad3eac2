// Drawing a frame allocates nothing from the heap. This test program's
// global operator new and delete are replaced by counting ones (they count
// only while a test asks, and only on the asking thread).
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "PalFixture.h"

namespace {

thread_local bool counting = false;
thread_local long allocations = 0;

void* Allocate(std::size_t size) {
    if (counting)
        ++allocations;
    return std::malloc(size ? size : 1);
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    if (counting)
        ++allocations;
    const std::size_t align = static_cast<std::size_t>(alignment);
    return std::aligned_alloc(align, (size + align - 1) / align * align);
}

}  // namespace

void* operator new(std::size_t size) {
    if (void* p = Allocate(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = Allocate(size))
        return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    if (void* p = AllocateAligned(size, alignment))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    if (void* p = AllocateAligned(size, alignment))
        return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, alignment);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace {

class RendererAllocationTest : public PalFixture {
protected:
    // A frame of many batches: every stage state, blend words, second-stage
    // offsets, lines, triples, a direct batch and a render-target scene.
    void Frame() {
        ASSERT_TRUE(pal->Gfx_BeginScene(target));
        pal->Gfx_Clear(0xFF000000);
        palQuad q = Quad(0, 0, 8, 8, 0x80FFFFFF, a);
        for (int i = 0; i < 50; ++i)
            pal->Gfx_RenderQuad(&q);
        pal->Gfx_EndScene();

        ASSERT_TRUE(pal->Gfx_BeginScene());
        pal->Gfx_Clear(0xFF000000);
        for (int i = 0; i < 400; ++i) {
            const HTEXTURE textures[] = {a, b, 0, device->TargetTexture(target)};
            const int blends[] = {BLEND_DEFAULT, BLEND_COLORADD | BLEND_ALPHABLEND, BLEND_ALPHAADD,
                                  BLEND_CUSTOM | 0x20 | 0x8000};
            q = Quad(i % Width, i % Height, i % Width + 8.0f, i % Height + 8.0f, 0x80FFFFFF, textures[i % 4],
                     blends[i / 4 % 4]);
            if (i % 3 == 0) {
                q.tex2 = b;
                q.tex2OffX = (i % 7) * 0.125f;
            }
            pal->Gfx_RenderQuad(&q);
            if (i % 50 == 0) {
                pal->Gfx_SetTransform(0, 0, i % 5, 0, 0, 1, 1);
                pal->Gfx_SetClipping(i % 9, 0, Width - 10, Height);
            }
        }
        pal->Gfx_SetTransform();
        pal->Gfx_SetClipping();
        for (int i = 0; i < 100; ++i)
            pal->Gfx_RenderLine(0, i % Height + 0.5f, Width, i % Height + 0.5f, 0xFF00FF00);
        palTriple triple = {};
        triple.v[1].x = triple.v[2].x = triple.v[2].y = 10;
        triple.blend = BLEND_DEFAULT;
        triple.tex = a;
        for (int i = 0; i < 100; ++i)
            pal->Gfx_RenderTriple(&triple);
        int room = 0;
        if (palVertex* v = pal->Gfx_StartBatch(PALPRIM_QUADS, b, 0, BLEND_DEFAULT, &room)) {
            const palQuad direct = Quad(1, 1, 5, 5, 0xFFFFFFFF);
            std::copy(direct.v, direct.v + 4, v);
            pal->Gfx_FinishBatch(1);
        }
        pal->Gfx_EndScene();
    }

    HTEXTURE a = 0, b = 0;
    HTARGET target = 0;
};

TEST_F(RendererAllocationTest, FramesOfManyBatchesAllocateNothing) {
    a = SolidTexture(8, 8, 0xFF804020);
    b = SolidTexture(16, 16, 0x80FFFFFF);
    target = device->CreateTarget(32, 32, false);
    // The first frames set up what the driver keeps between frames.
    for (int i = 0; i < 3; ++i)
        Frame();
    device->ResetStats();

    allocations = 0;
    counting = true;
    for (int i = 0; i < 5; ++i)
        Frame();
    counting = false;

    EXPECT_GT(device->Stats().drawCalls, 5u * 300u) << "the frames are made of many batches";
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(device->Stats().vertexStores, 0u) << "the vertex storage is reused, not made again";
    device->FreeTarget(target);

    // The counter sees what the program allocates.
    allocations = 0;
    counting = true;
    std::unique_ptr<std::vector<int>> seen(new std::vector<int>(3));
    counting = false;
    EXPECT_EQ(allocations, 2);
}

}  // namespace
