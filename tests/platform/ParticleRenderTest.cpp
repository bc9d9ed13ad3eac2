// How particle systems colour and place their sprite, read back from a real
// OpenGL context, and what a system without usable parameters or sprite does.
#include "platform/ParticleSystem.h"
#include "platform/Sprite.h"

#include <cstring>

#include "DrawingFixture.h"

namespace {

const uint32_t Red = 0xFFFF0000;
const uint32_t Green = 0xFF00FF00;

class ParticleRenderTest : public DrawingFixture {
protected:
    // The 4x4 sprite with its hot spot at (2, 2) is what the expected counts assume: 16 pixels per
    // particle, with the left edge about 2 pixels before the particle.
    ParticleRenderTest() : sprite(0, 0, 0, 4, 4) { sprite.SetHotSpot(2, 2); }

    // One resting red particle of size 1 born at (20, 20), within the
    // 2-pixel jitter of its birth.
    palParticleSystemInfo OneRedParticle() {
        palParticleSystemInfo info;
        // Cleared first so every speed, acceleration and spin is zero and the particle stays where
        // it is born.
        std::memset(static_cast<void*>(&info), 0, sizeof info);
        info.sprite = &sprite;
        // Emission 20 over an update of 0.05 s gives exactly one particle. A lifetime of 0.06 s
        // stops further emission before a second 0.05 s update could add another.
        info.nEmission = 20;
        info.fLifetime = 0.06f;
        info.fParticleLifeMin = info.fParticleLifeMax = 10.0f;
        info.fSizeStart = info.fSizeEnd = 1.0f;
        info.colColorStart = info.colColorEnd = palColorRGB(1, 0, 0, 1);
        return info;
    }

    // An alpha of exactly 1 goes through plain Render, so the default call tests that path and any
    // other value tests RenderWithAlpha.
    std::vector<uint32_t> Draw(palParticleSystem& system, float alpha = 1.0f) {
        return Frame([&] {
            if (alpha == 1.0f)
                system.Render();
            else
                system.RenderWithAlpha(alpha);
        });
    }

    palSprite sprite;
};

TEST_F(ParticleRenderTest, ParticleColourOrSpriteColourWithParticleAlpha)
{
    palParticleSystemInfo info = OneRedParticle();
    palParticleSystem system(&info);
    system.FireAt(20, 20);
    system.Update(0.05f);
    ASSERT_EQ(system.GetParticlesAlive(), 1);

    std::vector<uint32_t> pixels = Draw(system);
    // 16 red pixels is one 4x4 sprite at size 1.
    EXPECT_EQ(Count(pixels, Red), 16);
    Bounds drawn = Drawn(pixels);
    EXPECT_NEAR(drawn.left, 18, 2);
    EXPECT_NEAR(drawn.top, 18, 2);

    // Offset and scale move and grow the drawing, not the particles.
    system.SetOffset(10, 0);
    system.SetScale(2);
    Bounds moved = Drawn(Draw(system));
    // Drawing scales positions about the origin, then offsets them. With drawn.left 18, the
    // particle is at 20, giving 2*20 + 10 - 4 = 46, where 4 is the hot spot doubled.
    EXPECT_NEAR(moved.left, 2 * (drawn.left + 2) + 10 - 4, 1);
    EXPECT_EQ(moved.right - moved.left, 7);
    // Reset so the later draws in this test are unscaled and unshifted.
    system.SetOffset(0, 0);
    system.SetScale(1);

    // A negative start red keeps the sprite's own colour.
    sprite.SetColor(Green);
    // Red below zero selects the sprite's own colour. The particle's alpha still applies.
    system.info.colColorStart.r = -1;
    EXPECT_EQ(Count(Draw(system), Green), 16);
    EXPECT_EQ(sprite.GetColor(), Green) << "the sprite gets its colour back";

    // Drawing red again after the green case must not leave red on the sprite.
    system.info.colColorStart.r = 1;
    EXPECT_EQ(Count(Draw(system), Red), 16);
    EXPECT_EQ(sprite.GetColor(), Green);
}

TEST_F(ParticleRenderTest, ExtraOpacityScalesTheParticleAlpha)
{
    palParticleSystemInfo info = OneRedParticle();
    palParticleSystem system(&info);
    system.FireAt(20, 20);
    system.Update(0.05f);
    // Both colouring modes are checked: the particle's colour (red 1) and the sprite's own colour
    // (red -1).
    for (float r : {1.0f, -1.0f}) {
        system.info.colColorStart.r = r;
        EXPECT_EQ(Drawn(Draw(system, 0.0f)), Nothing) << "fully transparent, red " << r;
        std::vector<uint32_t> half = Draw(system, 0.5f);
        // Partial opacity must not change the covered area, only the colour.
        EXPECT_EQ(Drawn(half), Drawn(Draw(system)));
        // Reads one pixel inside the drawn square. Its red channel should be about half of 0xFF.
        EXPECT_NEAR(int((Pixel(half, Drawn(half).left + 1, Drawn(half).top + 1) >> 16) & 0xFF), 0x7F, 2)
            << "half red over black, red " << r;
    }
}

TEST_F(ParticleRenderTest, WithoutSpriteOrAfterStoppingWithKillNothingIsDrawn)
{
    palParticleSystemInfo info = OneRedParticle();
    // Without a sprite the particle is still simulated and counted alive, but neither render path
    // draws anything.
    info.sprite = nullptr;
    palParticleSystem bare(&info);
    bare.FireAt(20, 20);
    bare.Update(0.05f);
    ASSERT_EQ(bare.GetParticlesAlive(), 1);
    EXPECT_EQ(Drawn(Draw(bare)), Nothing);
    EXPECT_EQ(Drawn(Draw(bare, 0.5f)), Nothing);

    palParticleSystemInfo drawn = OneRedParticle();
    palParticleSystem system(&drawn);
    system.FireAt(20, 20);
    system.Update(0.05f);
    // Stop(true) kills the living particles as well as stopping emission, so nothing is left to
    // draw.
    system.Stop(true);
    EXPECT_EQ(Drawn(Draw(system)), Nothing);
}

} // namespace
