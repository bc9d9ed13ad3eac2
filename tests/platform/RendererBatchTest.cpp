// How primitives are grouped into draw calls, and the device's rebuild path.
#include "PalFixture.h"

namespace {

class RendererBatchTest : public PalFixture {
protected:
    // Draw calls made by one scene.
    template <typename F>
    uint64_t DrawCalls(F draw) {
        EXPECT_TRUE(pal->Gfx_BeginScene());
        device->ResetStats();
        draw();
        pal->Gfx_EndScene();
        return device->Stats().drawCalls;
    }
};

TEST_F(RendererBatchTest, BatchesBreakOnlyWhenTheyMust) {
    const HTEXTURE a = SolidTexture(4, 4, 0xFFFFFFFF);
    const HTEXTURE b = SolidTexture(4, 4, 0xFF808080);
    palQuad q = Quad(0, 0, 4, 4, 0xFFFFFFFF, a);

    EXPECT_EQ(DrawCalls([&] {
                  for (int i = 0; i < 1001; ++i)
                      pal->Gfx_RenderQuad(&q);
              }),
              2u)
        << "1001 quads: a full batch of 1000 and one";

    EXPECT_EQ(DrawCalls([&] {
                  for (int i = 0; i < 10; ++i) {
                      q.tex = i % 2 ? b : a;
                      pal->Gfx_RenderQuad(&q);
                  }
              }),
              10u)
        << "alternating textures";

    q.tex = a;
    EXPECT_EQ(DrawCalls([&] {
                  pal->Gfx_RenderQuad(&q);
                  q.blend = BLEND_ALPHAADD;
                  pal->Gfx_RenderQuad(&q);
                  q.blend = BLEND_DEFAULT;
              }),
              2u)
        << "blend word change";

    EXPECT_EQ(DrawCalls([&] {
                  pal->Gfx_RenderQuad(&q);
                  pal->Gfx_RenderLine(0, 0, 10, 10);
                  pal->Gfx_RenderLine(0, 5, 10, 5);
              }),
              2u)
        << "a line after quads";
}

TEST_F(RendererBatchTest, SecondTextureMatrixChangeBreaksTheBatch) {
    const HTEXTURE base = SolidTexture(8, 8, 0xFFFFFFFF);
    const HTEXTURE second = SolidTexture(8, 8, 0xFFFFFFFF);
    palQuad q = Quad(0, 0, 8, 8, 0xFFFFFFFF, base);
    q.tex2 = second;
    EXPECT_EQ(DrawCalls([&] {
                  pal->Gfx_RenderQuad(&q);
                  pal->Gfx_RenderQuad(&q);
              }),
              1u);
    EXPECT_EQ(DrawCalls([&] {
                  pal->Gfx_RenderQuad(&q);
                  q.tex2OffX = 0.25f;
                  pal->Gfx_RenderQuad(&q);
              }),
              2u);
}

TEST_F(RendererBatchTest, LineAfterTexturedQuadsDrawsUntextured) {
    const HTEXTURE texture = SolidTexture(4, 4, 0xFF0000FF);
    const palQuad q = Quad(0, 0, 40, 40, 0xFFFFFFFF, texture);
    const std::vector<uint32_t> pixels = DrawFrame(0xFF000000, [&] {
        pal->Gfx_RenderQuad(&q);
        pal->Gfx_RenderLine(0, 20.5f, 40, 20.5f, 0xFFFF0000);
    });
    EXPECT_EQ(Pixel(pixels, 10, 20), 0xFFFF0000u);
    EXPECT_EQ(Pixel(pixels, 10, 10), 0xFF0000FFu);
}

TEST_F(RendererBatchTest, DirectBatchesGiveRoomByPrimitiveType) {
    int room = 0;
    EXPECT_EQ(pal->Gfx_StartBatch(PALPRIM_QUADS, 0, 0, BLEND_DEFAULT, &room), nullptr) << "no scene open";

    ASSERT_TRUE(pal->Gfx_BeginScene());
    pal->Gfx_Clear(0xFF000000);
    const struct {
        int type, room;
    } cases[] = {{PALPRIM_QUADS, 1000}, {PALPRIM_TRIPLES, 1333}, {PALPRIM_LINES, 2000}};
    for (const auto& c : cases) {
        ASSERT_NE(pal->Gfx_StartBatch(c.type, 0, 0, BLEND_DEFAULT, &room), nullptr);
        EXPECT_EQ(room, c.room);
        pal->Gfx_FinishBatch(0);
    }
    palVertex* v = pal->Gfx_StartBatch(PALPRIM_QUADS, 0, 0, BLEND_DEFAULT, &room);
    const palQuad q = Quad(2, 2, 6, 6, 0xFF00FF00);
    std::copy(q.v, q.v + 4, v);
    pal->Gfx_FinishBatch(1);
    pal->Gfx_EndScene();
    EXPECT_EQ(Pixel(BackBuffer(), 3, 3), 0xFF00FF00u);
}

TEST_F(RendererBatchTest, DrawingOutsideAScene) {
    const palQuad q = Quad(0, 0, 4, 4, 0xFFFFFFFF);
    device->ResetStats();
    pal->Gfx_RenderQuad(&q);
    pal->Gfx_RenderLine(0, 0, 1, 1);
    pal->Gfx_EndScene();
    EXPECT_EQ(device->Stats().drawCalls, 0u);

    ASSERT_TRUE(pal->Gfx_BeginScene());
    EXPECT_FALSE(pal->Gfx_BeginScene());
    EXPECT_STREQ(pal->System_GetErrorMessage(), "Gfx_BeginScene: Scene is already being rendered");
    pal->Gfx_EndScene();
}

int restores = 0;
bool CountRestore() {
    ++restores;
    return true;
}

TEST_F(RendererBatchTest, LostDeviceIsRebuiltWithBoundedRetries) {
    restores = 0;
    pal->System_SetStateFunc(PAL_GFXRESTOREFUNC, CountRestore);

    // Object creation keeps failing: the scene is skipped instead of hanging.
    device->SimulateLoss(1000000);
    EXPECT_FALSE(pal->Gfx_BeginScene());
    EXPECT_FALSE(pal->Gfx_BeginScene());

    // It recovers once creation works again; the application's restore
    // callback is not called on this path.
    device->SimulateLoss(1);
    ASSERT_TRUE(pal->Gfx_BeginScene());
    pal->Gfx_Clear(0xFF000000);
    const palQuad q = Quad(0, 0, 4, 4, 0xFFFF0000);
    pal->Gfx_RenderQuad(&q);
    pal->Gfx_EndScene();
    EXPECT_EQ(Pixel(BackBuffer(), 1, 1), 0xFFFF0000u);
    EXPECT_EQ(restores, 0);
}

TEST_F(RendererBatchTest, ModeAndRetraceChangesRebuildAndCallTheRestoreCallback) {
    restores = 0;
    pal->System_SetStateFunc(PAL_GFXRESTOREFUNC, CountRestore);
    pal->System_SetStateInt(PAL_FPS, 60);  // both non-negative: no rebuild
    EXPECT_EQ(restores, 0);
    pal->System_SetStateInt(PAL_FPS, -1);
    EXPECT_EQ(restores, 1);
    pal->System_SetStateBool(PAL_WINDOWED, false);
    EXPECT_EQ(restores, 2);
    pal->System_SetStateBool(PAL_WINDOWED, false);  // unchanged
    EXPECT_EQ(restores, 2);

    ASSERT_TRUE(pal->Gfx_BeginScene());
    pal->System_SetStateBool(PAL_WINDOWED, true);  // ignored while a scene is open
    pal->Gfx_EndScene();
    EXPECT_FALSE(pal->System_GetStateBool(PAL_WINDOWED));
}

}  // namespace

namespace {

TEST_F(RendererBatchTest, FreedTexturesAndTargetsAreRefused) {
    const HTEXTURE texture = SolidTexture(4, 4, 0xFFFFFFFF);
    device->FreeTexture(texture);
    int w = 0, h = 0;
    EXPECT_FALSE(device->TextureSize(texture, w, h));
    const uint32_t pixel = 0;
    EXPECT_FALSE(device->UploadTexture(texture, 0, 0, 1, 1, &pixel, 1));

    const HTARGET target = device->CreateTarget(8, 8, false);
    const HTEXTURE targetTexture = device->TargetTexture(target);
    device->FreeTexture(targetTexture);  // a target's texture goes with its target only
    EXPECT_TRUE(device->IsTexture(targetTexture));
    device->FreeTarget(target);
    EXPECT_FALSE(device->IsTexture(targetTexture));
    EXPECT_FALSE(pal->Gfx_BeginScene(target));
    EXPECT_STREQ(pal->System_GetErrorMessage(), "Gfx_BeginScene: Can't set render target");
}

}  // namespace
