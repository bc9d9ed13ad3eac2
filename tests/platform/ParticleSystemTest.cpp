// Emission, lifetime and death of particles, with parameters whose random
// ranges are empty, so that counts do not depend on the generator.
#include "platform/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

palParticleSystemInfo SteadyInfo(int emission, float lifetime, float particleLife)
{
    palParticleSystemInfo info;
    std::memset(static_cast<void*>(&info), 0, sizeof info);
    info.nEmission = emission;
    info.fLifetime = lifetime;
    info.fParticleLifeMin = info.fParticleLifeMax = particleLife;
    info.fSizeStart = info.fSizeEnd = 1.0f;
    info.colColorStart = info.colColorEnd = palColorRGB(1, 1, 1, 1);
    return info;
}

std::vector<int> AliveAfterEachUpdate(palParticleSystem& system, float dt, int updates)
{
    std::vector<int> alive;
    for (int i = 0; i < updates; ++i) {
        system.Update(dt);
        alive.push_back(system.GetParticlesAlive());
    }
    return alive;
}

TEST(ParticleSystemTest, EmissionCarriesTheFractionOver)
{
    palParticleSystemInfo info = SteadyInfo(10, -1, 100);
    palParticleSystem system(&info);
    system.Fire();
    EXPECT_EQ(AliveAfterEachUpdate(system, 0.05f, 4), (std::vector<int>{0, 1, 1, 2}));
}

TEST(ParticleSystemTest, LifetimeEndsEmissionBeforeTheUpdateThatReachesIt)
{
    palParticleSystemInfo info = SteadyInfo(4, 2, 100);
    palParticleSystem system(&info);
    system.Fire();
    EXPECT_EQ(system.GetAge(), 0.0f);
    EXPECT_EQ(AliveAfterEachUpdate(system, 0.5f, 5), (std::vector<int>{2, 4, 6, 6, 6}));
    EXPECT_EQ(system.GetAge(), -2.0f);

    palParticleSystemInfo endless = SteadyInfo(4, -1, 100);
    palParticleSystem untilStopped(&endless);
    untilStopped.Fire();
    EXPECT_EQ(untilStopped.GetAge(), -1.0f);
    EXPECT_EQ(AliveAfterEachUpdate(untilStopped, 0.5f, 5), (std::vector<int>{2, 4, 6, 8, 10}));
    untilStopped.Stop();
    EXPECT_EQ(AliveAfterEachUpdate(untilStopped, 0.5f, 1), (std::vector<int>{10})) << "stopping keeps the living";
    untilStopped.Stop(true);
    EXPECT_EQ(untilStopped.GetParticlesAlive(), 0);
}

TEST(ParticleSystemTest, ParticlesDieAtTheirTerminalAgeAndTheLastTakesTheirPlace)
{
    // Two particles a step, each living 1 s: every update from the third on
    // kills the two oldest and makes two new ones.
    palParticleSystemInfo info = SteadyInfo(4, -1, 1.0f);
    palParticleSystem system(&info);
    system.Fire();
    EXPECT_EQ(AliveAfterEachUpdate(system, 0.5f, 5), (std::vector<int>{2, 4, 4, 4, 4}));
    system.Stop();
    EXPECT_EQ(AliveAfterEachUpdate(system, 0.5f, 2), (std::vector<int>{2, 0}));
}

TEST(ParticleSystemTest, NeverMoreThanTheArrayHolds)
{
    palParticleSystemInfo info = SteadyInfo(100000, -1, 100);
    palParticleSystem system(&info);
    system.Fire();
    EXPECT_EQ(AliveAfterEachUpdate(system, 0.1f, 2), (std::vector<int>{MAX_PARTICLES, MAX_PARTICLES}));

    // Rates no float-to-int conversion could hold pass the same way.
    info.nEmission = 2147483647;
    palParticleSystem huge(&info);
    huge.Fire();
    EXPECT_EQ(AliveAfterEachUpdate(huge, 1e30f, 1), (std::vector<int>{MAX_PARTICLES}));
}

TEST(ParticleSystemTest, BoundingBoxFollowsTheParticlesWhenTracked)
{
    palParticleSystemInfo info = SteadyInfo(10, -1, 100);
    info.fSpeedMin = info.fSpeedMax = 0.0f;
    palParticleSystem system(&info);
    system.TrackBoundingBox(true);
    system.FireAt(100, 50);
    system.Update(0.1f);
    ASSERT_EQ(system.GetParticlesAlive(), 1);
    palRect box;
    system.GetBoundingBox(&box);
    EXPECT_FALSE(box.clean);
    // Born within 2 pixels of the emitter, and at rest.
    EXPECT_NEAR(box.x1, 100, 2.0f);
    EXPECT_NEAR(box.y1, 50, 2.0f);
    EXPECT_EQ(box.x1, box.x2);

    system.SetScale(2);
    palRect scaled;
    system.GetBoundingBox(&scaled);
    EXPECT_EQ(scaled.x1, box.x1 * 2);
    EXPECT_EQ(scaled.y2, box.y2 * 2);

    system.Stop(true);
    system.GetBoundingBox(&box);
    EXPECT_TRUE(box.clean);
}

} // namespace
