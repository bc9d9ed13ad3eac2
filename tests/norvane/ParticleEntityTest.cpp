// The particle-system entity's two options on the real device: emission
// turned by the entity's screen angle, and particles faded by its opacity.

#include <cmath>
#include <cstring>
#include <memory>
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "Norvane/Engine/Entities/ParticleSystemEntity.h"
#include "platform/Sprite.h"
#include "support/PictureFixture.h"

namespace {

using Norvane::CParticleSystemEntity;

class ParticleEntityTest : public testsupport::PictureFixture
{
protected:
    void SetUp() override
    {
        PictureFixture::SetUp();
        sprite.reset(new palSprite(Texture(4, 4, [](int, int) { return 0xFFFFFFFFu; }), 0, 0, 4, 4));
        sprite->SetHotSpot(2, 2);
    }

    // An entity whose system (from an empty preset) is given parameters
    // here: steady emission of red particles of size 1 that fly at 100 px a
    // second straight along the direction, without spread or jitter of
    // speed, and live long.
    CParticleSystemEntity* Emitter(float direction)
    {
        auto* entity = new CParticleSystemEntity;
        entity->LoadPreset(temp.Put("empty.psi"), sprite.get());
        palParticleSystemInfo& info = entity->GetParticleSystem()->info;
        std::memset(static_cast<void*>(&info), 0, sizeof info);
        info.sprite = sprite.get();
        info.nEmission = 100;
        info.fLifetime = -1;
        info.fParticleLifeMin = info.fParticleLifeMax = 10;
        info.fDirection = direction;
        info.fSpeedMin = info.fSpeedMax = 100;
        info.fSizeStart = info.fSizeEnd = 1;
        info.colColorStart = info.colColorEnd = palColorRGB(1, 0, 0, 1);
        entity->GetParticleSystem()->TrackBoundingBox(true);
        return entity;
    }

    std::unique_ptr<palSprite> sprite;
};

}  // namespace

TEST_F(ParticleEntityTest, EmissionTurnsWithTheScreenAngleOnlyWhenAskedAndTheDirectionIsKept)
{
    const float quarter = std::acos(-1.0f) / 2;
    struct Case {
        const char* name;
        bool affected;
        float parentAngle, ownAngle;
        bool sideways;  // the particles spread across rather than along the direction
    };
    const Case cases[] = {
        {"not affected", false, quarter, 0, false},
        {"affected, its own angle", true, 0, quarter, true},
        {"affected, the parent's angle", true, quarter, 0, true},
        {"affected, both: half a turn", true, quarter, quarter, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TIRQFramework::CEntity parent;
        parent.SetAngle(c.parentAngle);
        std::unique_ptr<CParticleSystemEntity> entity(Emitter(0.0f));
        entity->AttachTo(&parent);
        entity->SetAngle(c.ownAngle);
        entity->AffectedByEntityAngle(c.affected);
        entity->Update(0.0f);  // the first update fires
        for (int i = 0; i < 10; ++i)
            entity->Update(0.05f);
        EXPECT_EQ(0.0f, entity->GetParticleSystem()->info.fDirection);
        palRect box;
        entity->GetParticleSystem()->GetBoundingBox(&box);
        const float across = box.x2 - box.x1, along = box.y2 - box.y1;
        ASSERT_GT(entity->GetParticleSystem()->GetParticlesAlive(), 10);
        if (c.sideways)
            EXPECT_GT(across, 5 * along) << across << " x " << along;
        else
            EXPECT_GT(along, 5 * across) << across << " x " << along;
        entity->Detach();
    }
}

TEST_F(ParticleEntityTest, ParticlesFadeWithTheScreenOpacityOnlyWhenAsked)
{
    struct Case {
        const char* name;
        bool affected;
        int red;  // of a particle on black
    };
    const Case cases[] = {{"not affected", false, 0xFF}, {"affected", true, 0x80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TIRQFramework::CEntity parent;
        parent.SetOpacity(0.5f);
        std::unique_ptr<CParticleSystemEntity> entity(Emitter(0.0f));
        entity->GetParticleSystem()->info.fSpeedMin = entity->GetParticleSystem()->info.fSpeedMax = 0;
        entity->AttachTo(&parent);
        entity->SetXY(32, 24);
        entity->AffectedByOpacity(c.affected);
        Frame([&] { entity->Render(); });  // the emitter moves to the entity
        entity->Update(0.0f);
        entity->Update(0.01f);  // one particle: overlapping ones would add up
        ASSERT_EQ(1, entity->GetParticleSystem()->GetParticlesAlive());
        const std::vector<uint32_t> pixels = Frame([&] { entity->Render(); });
        int brightest = 0;
        for (uint32_t pixel : pixels)
            brightest = std::max(brightest, int((pixel >> 16) & 0xFF));
        EXPECT_NEAR(c.red, brightest, 2);
        entity->Detach();
    }
}

// The first update fires the system unless a generation was set before it:
// one turned off before the first update emits nothing, ever.
TEST_F(ParticleEntityTest, GenerationSetBeforeTheFirstUpdateIsKept)
{
    struct Case {
        const char* name;
        int generation;  // -1: not set
        bool emits;
    };
    const Case cases[] = {{"not set", -1, true}, {"turned on", 1, true}, {"turned off", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CParticleSystemEntity> entity(Emitter(0.0f));
        if (c.generation >= 0)
            entity->SetGeneration(c.generation == 1);
        for (int i = 0; i < 10; ++i)
            entity->Update(0.05f);
        EXPECT_EQ(c.emits, entity->GetParticleSystem()->GetParticlesAlive() > 0);
        EXPECT_EQ(c.emits, entity->GetParticleSystem()->GetAge() != -2.0f);
    }
}
