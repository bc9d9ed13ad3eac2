// Copies of the drawing helpers are independent of their originals and hold
// a platform reference of their own: a copy that did not would release the
// instance under the original (the sanitizers catch the use after free).
#include <gtest/gtest.h>

#include "platform/Animation.h"
#include "platform/DistortionMesh.h"
#include "platform/PAL.h"
#include "platform/ParticleSystem.h"
#include "platform/Sprite.h"

namespace {

TEST(DrawingCopiesTest, CopiesAreIndependentAndKeepThePlatformAlive)
{
    PAL* pal = palCreate(PAL_VERSION);
    pal->System_SetStateInt(PAL_SCREENWIDTH, 320);
    {
        palSprite sprite(0, 0, 0, 8, 8);
        palAnimation animation(0, 4, 10, 0, 0, 8, 8);
        palDistortionMesh mesh(3, 3);
        palParticleSystemInfo info = {};
        info.nEmission = 100;
        info.fLifetime = -1;
        info.fParticleLifeMin = info.fParticleLifeMax = 10;
        palParticleSystem system(&info);
        system.Fire();
        system.Update(0.1f);
        {
            palSprite spriteCopy(sprite);
            spriteCopy.SetColor(0xFF00FF00);
            palAnimation animationCopy(animation);
            animationCopy.SetFrame(2);
            palDistortionMesh meshCopy(mesh);
            meshCopy.SetColor(1, 1, 0xFF0000FF);
            palDistortionMesh assigned(2, 2);
            assigned = mesh;
            assigned = assigned;
            assigned.SetZ(2, 2, 0.75f);
            palParticleSystem systemCopy(system);
            systemCopy.Update(0.1f);

            EXPECT_EQ(spriteCopy.GetColor(), 0xFF00FF00u);
            EXPECT_EQ(animationCopy.GetFrame(), 2);
            EXPECT_EQ(meshCopy.GetColor(1, 1), 0xFF0000FFu);
            EXPECT_EQ(assigned.GetZ(2, 2), 0.75f);
            EXPECT_EQ(systemCopy.GetParticlesAlive(), 20) << "the copy took the live particles along";
        }
        EXPECT_EQ(sprite.GetColor(), 0xFFFFFFFFu);
        EXPECT_EQ(animation.GetFrame(), 0);
        EXPECT_EQ(mesh.GetColor(1, 1), 0xFFFFFFFFu);
        EXPECT_EQ(mesh.GetZ(2, 2), 0.5f);
        EXPECT_EQ(system.GetParticlesAlive(), 10);
    }
    EXPECT_EQ(pal->System_GetStateInt(PAL_SCREENWIDTH), 320);
    pal->Release();
}

} // namespace
