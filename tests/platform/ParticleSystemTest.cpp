// Emission, lifetime and death of particles (with empty random ranges, so
// that counts do not depend on the generator), their motion against a model
// of the emitter written out step by step, and systems made from preset files.
#include "platform/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/PAL.h"
#include "platform/ParticlePreset.h"
#include "support/DamageReports.h"
#include "support/TempDir.h"

namespace {

// Particle life minimum and maximum are equal, so terminal ages do not depend on the random
// generator. The memset leaves speeds, gravity and accelerations at zero, so particles only move
// by the birth jitter.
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

// Returns the living count after each of the given number of updates.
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
    // Rate 10 at 0.05 s is 0.5 particles a step. Step 1 carries 0.5 over, step 2 reaches 1.0 and
    // emits one, step 3 carries 0.5 again, and step 4 emits the second particle.
    EXPECT_EQ(AliveAfterEachUpdate(system, 0.05f, 4), (std::vector<int>{0, 1, 1, 2}));
}

TEST(ParticleSystemTest, LifetimeEndsEmissionBeforeTheUpdateThatReachesIt)
{
    palParticleSystemInfo info = SteadyInfo(4, 2, 100);
    palParticleSystem system(&info);
    system.Fire();
    EXPECT_EQ(system.GetAge(), 0.0f);
    // Four a second at 0.5 s steps is two per update. After three updates the age is 1.5, and the
    // fourth, which would reach 2.0, emits nothing. Afterwards GetAge reports -2 for a finished
    // system.
    EXPECT_EQ(AliveAfterEachUpdate(system, 0.5f, 5), (std::vector<int>{2, 4, 6, 6, 6}));
    EXPECT_EQ(system.GetAge(), -2.0f);

    palParticleSystemInfo endless = SteadyInfo(4, -1, 100);
    palParticleSystem untilStopped(&endless);
    untilStopped.Fire();
    // A lifetime of -1 means endless, and GetAge then reports -1 at once.
    EXPECT_EQ(untilStopped.GetAge(), -1.0f);
    EXPECT_EQ(AliveAfterEachUpdate(untilStopped, 0.5f, 5), (std::vector<int>{2, 4, 6, 8, 10}));
    untilStopped.Stop();
    EXPECT_EQ(AliveAfterEachUpdate(untilStopped, 0.5f, 1), (std::vector<int>{10})) << "stopping keeps the living";
    // The killing form of Stop empties the system immediately, without an update.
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
    // Each update ages particles before it emits, so a particle born at age 0 dies on the update
    // that takes it to 1.0, the third after its birth.
    EXPECT_EQ(AliveAfterEachUpdate(system, 0.5f, 5), (std::vector<int>{2, 4, 4, 4, 4}));
    system.Stop();
    // After stopping, the two younger particles (age 0.5) survive one more update, then none are
    // left.
    EXPECT_EQ(AliveAfterEachUpdate(system, 0.5f, 2), (std::vector<int>{2, 0}));
}

TEST(ParticleSystemTest, NeverMoreThanTheArrayHolds)
{
    palParticleSystemInfo info = SteadyInfo(100000, -1, 100);
    palParticleSystem system(&info);
    system.Fire();
    // 100000 times 0.1 asks for 10000 particles, and the count stops at MAX_PARTICLES.
    EXPECT_EQ(AliveAfterEachUpdate(system, 0.1f, 2), (std::vector<int>{MAX_PARTICLES, MAX_PARTICLES}));

    // Rates no float-to-int conversion could hold pass the same way.
    info.nEmission = 2147483647;
    palParticleSystem huge(&info);
    huge.Fire();
    // 2147483647 times 1e30 exceeds the float range, so the requested count is infinite. The count
    // still stops at the cap.
    EXPECT_EQ(AliveAfterEachUpdate(huge, 1e30f, 1), (std::vector<int>{MAX_PARTICLES}));
}

TEST(ParticleSystemTest, MovingARunningSystemSpreadsItsNewParticlesAlongThePath)
{
    palParticleSystemInfo info = SteadyInfo(200, -1, 100);
    PAL* pal = palCreate(PAL_VERSION);
    // Seeds the generator through the platform instance, which stays alive for the whole test so
    // the seeded state is kept.
    pal->Random_Seed(7);
    struct Case {
        const char* what;
        bool running;
        // Bounds on x of the new particles, each allowed 4 units: 2 for the birth jitter plus room
        // for chance.
        float left, right;  // of the new particles, give or take the jitter and chance
    } cases[] = {
        {"running: along the path", true, 0, 100},
        {"stopped: only at the new place", false, 100, 100},
    };
    for (const Case& c : cases) {
        palParticleSystem system(&info);
        system.TrackBoundingBox(true);
        system.FireAt(0, 0);
        if (!c.running)
            system.Stop();
        system.MoveTo(100, 0);
        system.Fire();
        // Rate 200 over 0.5 s gives the 100 particles asserted below.
        system.Update(0.5f);
        ASSERT_EQ(system.GetParticlesAlive(), 100) << c.what;
        palRect box;
        system.GetBoundingBox(&box);
        EXPECT_NEAR(box.x1, c.left, 4.0f) << c.what;
        EXPECT_NEAR(box.x2, c.right, 4.0f) << c.what;
    }
    pal->Release();
}

TEST(ParticleSystemTest, BoundingBoxFollowsTheParticlesWhenTracked)
{
    palParticleSystemInfo info = SteadyInfo(10, -1, 100);
    // Already zero from SteadyInfo. Setting it here makes the rest state the test relies on
    // explicit.
    info.fSpeedMin = info.fSpeedMax = 0.0f;
    palParticleSystem system(&info);
    system.TrackBoundingBox(true);
    system.FireAt(100, 50);
    // Rate 10 over 0.1 s emits exactly one particle.
    system.Update(0.1f);
    ASSERT_EQ(system.GetParticlesAlive(), 1);
    palRect box;
    system.GetBoundingBox(&box);
    EXPECT_FALSE(box.clean);
    // Born within 2 pixels of the emitter, and at rest.
    EXPECT_NEAR(box.x1, 100, 2.0f);
    EXPECT_NEAR(box.y1, 50, 2.0f);
    // With one particle the box has no width.
    EXPECT_EQ(box.x1, box.x2);

    system.SetScale(2);
    palRect scaled;
    system.GetBoundingBox(&scaled);
    // Scaling applies to the reported box immediately, with no update between, and doubles each
    // coordinate.
    EXPECT_EQ(scaled.x1, box.x1 * 2);
    EXPECT_EQ(scaled.y2, box.y2 * 2);

    system.Stop(true);
    system.GetBoundingBox(&box);
    EXPECT_TRUE(box.clean);
}

} // namespace

namespace {

// The platform's generator, as documented: a linear congruence whose high
// 16 bits scale the range.
struct ReferenceRandom {
    // Wraps modulo 2^32 on each step, as unsigned arithmetic does.
    uint32_t seed;
    float Float(float min, float max)
    {
        seed = 214013u * seed + 2531011u;
        // Uses the high 16 bits over 65535, so both ends of the range can be reached. From seed 0
        // the next seed is 2531011, whose high bits are 38, giving min + 38/65535*(max-min).
        return min + float(seed >> 16) * (1.0f / 65535.0f) * (max - min);
    }
};

struct ReferenceParticle {
    palVector location, velocity;
    // The per-particle values that move a particle, drawn once at birth.
    float gravity, radial, tangential, age, terminalAge;
};

// The emitter written out step by step, kept to what moves particles;
// the other draws are made and thrown away, in their places.
struct ReferenceEmitter {
    // Held by reference, so the test's later changes to info.bRelative are seen by the next
    // emitter it builds.
    const palParticleSystemInfo& info;
    ReferenceRandom random;
    palVector previous, location;
    // Carries the fractional particle count from one update to the next.
    float residue = 0.0f;
    std::vector<ReferenceParticle> particles;

    void Update(float dt)
    {
        // i is not advanced after a removal: the last particle is moved into the freed slot and
        // must still be aged and moved in this same pass.
        for (std::size_t i = 0; i < particles.size();) {
            ReferenceParticle& p = particles[i];
            p.age += dt;
            // The particle is aged before this check, so it dies in the update where its age
            // reaches its terminal age.
            if (p.age >= p.terminalAge) {
                p = particles.back();
                particles.pop_back();
                continue;
            }
            // Radial acceleration points from the emitter's current location toward the particle,
            // and tangential acceleration is that direction turned a quarter turn.
            palVector d = p.location - location;
            d.Normalize();
            palVector accel = d * p.radial + palVector(-d.y, d.x) * p.tangential;
            // Velocity is updated before position, so this step's acceleration and gravity already
            // move the particle this step. Gravity acts on y only.
            p.velocity += accel * dt;
            p.velocity.y += p.gravity * dt;
            p.location += p.velocity * dt;
            ++i;
        }
        // Example: rate 10 at 0.15 s gives 1.5, so one particle is created and 0.5 carries to the
        // next update.
        float needed = info.nEmission * dt + residue;
        int created = int(needed);
        residue = needed - created;
        for (int n = 0; n < created; ++n) {
            ReferenceParticle p = {};
            // Draws must come in exactly the platform's order, because each one advances the
            // shared seed. The order is terminal age, place along the path, x jitter, y jitter,
            // angle, speed, gravity, radial, tangential, then six that are unused here.
            p.terminalAge = random.Float(info.fParticleLifeMin, info.fParticleLifeMax);
            // New particles are spread along the segment from the previous emitter position to the
            // current one.
            p.location = previous + (location - previous) * random.Float(0, 1);
            p.location.x += random.Float(-2, 2);
            p.location.y += random.Float(-2, 2);
            const float halfPi = 1.5707963705062866f;
            // The spread is centred on the direction minus a quarter turn. With direction 0.5 and
            // spread 1.2, the angle falls in [-1.6708, -0.4708].
            float angle = random.Float(0, info.fSpread) + info.fDirection - halfPi - info.fSpread * 0.5f;
            if (info.bRelative)
                angle += palAtan2(previous.y - location.y, previous.x - location.x) + halfPi;
            p.velocity = palVector(std::cos(angle), std::sin(angle)) * random.Float(info.fSpeedMin, info.fSpeedMax);
            p.gravity = random.Float(info.fGravityMin, info.fGravityMax);
            p.radial = random.Float(info.fRadialAccelMin, info.fRadialAccelMax);
            p.tangential = random.Float(info.fTangentialAccelMin, info.fTangentialAccelMax);
            for (int unused = 0; unused < 6; ++unused)  // size, spin, red, green, blue, alpha
                random.Float(0, 1);
            particles.push_back(p);
        }
        // Set only after emitting, so this update's particles spread over the path just travelled,
        // and the next segment starts here.
        previous = location;
    }

    palRect Box() const
    {
        palRect box;
        for (const ReferenceParticle& p : particles)
            box.Encapsulate(p.location.x, p.location.y);
        return box;
    }
};

TEST(ParticleSystemTest, FixedSeedGivesTheDocumentedParticles)
{
    // The terminal age of 0 given here is replaced by the spread set just below, so that particles
    // die at different times.
    palParticleSystemInfo info = SteadyInfo(10, -1, 0);
    info.fParticleLifeMin = 0.25f;
    info.fParticleLifeMax = 0.95f;
    info.fDirection = 0.5f;
    info.fSpread = 1.2f;
    info.bRelative = true;
    info.fSpeedMin = 20.0f;
    info.fSpeedMax = 60.0f;
    info.fGravityMin = 5.0f;
    info.fGravityMax = 40.0f;
    info.fRadialAccelMin = -30.0f;
    info.fRadialAccelMax = 10.0f;
    info.fTangentialAccelMin = -15.0f;
    info.fTangentialAccelMax = 25.0f;
    for (bool relative : {true, false}) {
        info.bRelative = relative;
        palParticleSystem system(&info);
        system.TrackBoundingBox(true);
        // The seed is set after the system is constructed and before FireAt, so the emitter and
        // the reference start from the same generator state, 12345.
        PAL* pal = palCreate(PAL_VERSION);
        pal->Random_Seed(12345);
        // previous and location both start at (100, 100), the firing point, as the system's do
        // after FireAt.
        ReferenceEmitter reference{info, ReferenceRandom{12345}, palVector(100, 100), palVector(100, 100)};

        system.FireAt(100, 100);
        // The emitter moves on some frames, so new particles spread along
        // its path; some particles die on the way.
        const palVector path[] = {{100, 100}, {130, 90}, {130, 90}, {90, 140}, {60, 140}, {60, 100},
                                  {60, 100}, {61, 100}, {80, 120}, {80, 120}, {80, 120}, {100, 100}};
        for (const palVector& at : path) {
            system.MoveTo(at.x, at.y);
            reference.location = at;
            system.Update(0.15f);
            reference.Update(0.15f);
            // Counts must match on every frame. A single extra or missing draw would shift every
            // later value, so a difference shows up here first.
            ASSERT_EQ(system.GetParticlesAlive(), int(reference.particles.size())) << "relative " << relative;
            palRect box, expected = reference.Box();
            system.GetBoundingBox(&box);
            // 1e-3 allows only for float rounding between the reference's arithmetic and the
            // system's.
            EXPECT_NEAR(box.x1, expected.x1, 1e-3f);
            EXPECT_NEAR(box.y1, expected.y1, 1e-3f);
            EXPECT_NEAR(box.x2, expected.x2, 1e-3f);
            EXPECT_NEAR(box.y2, expected.y2, 1e-3f);
        }
        pal->Release();
    }
}

} // namespace

namespace {

TEST(ParticleSystemTest, PresetFileReadBackWhole)
{
    TempDir dir;
    palParticleSystemInfo info = SteadyInfo(37, 4.5f, 1.5f);
    info.fDirection = 2.0f;
    info.bRelative = true;
    info.colColorEnd = palColorRGB(0.1f, 0.2f, 0.3f, 0.4f);
    info.fAlphaVar = 0.75f;
    uint8_t bytes[PARTICLE_PRESET_SIZE];
    // Values that differ from the zeroed defaults, written by palWriteParticlePreset, are the file
    // the system then loads.
    palWriteParticlePreset(info, bytes);
    const std::string path = dir.Put("fire.psi", std::string(reinterpret_cast<char*>(bytes), sizeof bytes));

    palSprite* sprite = reinterpret_cast<palSprite*>(&dir);  // only stored, never drawn here
    // The system's file-loading constructor reads the preset and stores the sprite it is given.
    palParticleSystem system(path.c_str(), sprite);
    EXPECT_EQ(system.info.sprite, sprite);
    uint8_t again[PARTICLE_PRESET_SIZE];
    palWriteParticlePreset(system.info, again);
    // Writing the loaded info again must reproduce the file exactly.
    EXPECT_EQ(0, std::memcmp(bytes, again, sizeof bytes));
}

TEST(ParticleSystemTest, UnusablePresetFileLeavesASystemThatNeverEmitsAndALogLine)
{
    TempDir dir;
    PAL* pal = palCreate(PAL_VERSION);
    const std::string log = dir.Path() + "/app.log";
    // Sends log lines to a file so each failure message can be looked for.
    pal->System_SetStateString(PAL_LOGFILE, log.c_str());

    palParticleSystemInfo info = SteadyInfo(1000, -1, 10);
    uint8_t bytes[PARTICLE_PRESET_SIZE];
    palWriteParticlePreset(info, bytes);
    const std::string full(reinterpret_cast<char*>(bytes), sizeof bytes);
    // Each expected text is looked for anywhere in the whole log file, which grows from case to
    // case. The empty-file case therefore checks only a short piece naming its path.
    struct Case {
        const char* what;
        std::string path;
        std::string logged;
    } cases[] = {
        {"missing", dir.Path() + "/missing.psi", "Can't load particle preset " + dir.Path() + "/missing.psi"},
        {"empty", dir.Put("empty.psi"), "preset " + dir.Path() + "/empty.psi"},
        {"one byte short", dir.Put("short.psi", full.substr(0, PARTICLE_PRESET_SIZE - 1)),
         "Particle preset " + dir.Path() + "/short.psi is 127 bytes, shorter than 128"},
    };
    for (const Case& c : cases) {
        palParticleSystem system(c.path.c_str(), nullptr);
        system.Fire();
        for (int i = 0; i < 5; ++i)
            system.Update(0.1f);
        EXPECT_EQ(system.GetParticlesAlive(), 0) << c.what;
        // A failed load leaves emission at zero, which is why no update ever creates a particle.
        EXPECT_EQ(system.info.nEmission, 0) << c.what;
        system.Render();  // no sprite: nothing to draw, nothing to crash on

        std::ifstream file(log);
        std::stringstream text;
        text << file.rdbuf();
        EXPECT_NE(text.str().find(c.logged), std::string::npos) << c.what << "; the log:\n" << text.str();
    }
    // The log file is cleared before the instance is released.
    pal->System_SetStateString(PAL_LOGFILE, nullptr);
    pal->Release();
}

TEST(ParticleSystemTest, DamagedPresetValuesAreClampedWithOneReportPerPreset)
{
    TempDir dir;
    struct Case {
        const char* what;
        // Writes out-of-range values into a valid info before it is saved.
        void (*damage)(palParticleSystemInfo&);
        const char* named;  // the clamped fields the report names; empty: no report
        // Checks the values the loaded system ends up with.
        void (*check)(const palParticleSystemInfo&);
    } cases[] = {
        {"in range", [](palParticleSystemInfo&) {}, "", [](const palParticleSystemInfo& i) {
             EXPECT_EQ(i.nEmission, 1000);
             EXPECT_EQ(i.fSizeStart, 1.0f);
         }},
        {"huge sizes", [](palParticleSystemInfo& i) { i.fSizeStart = i.fSizeEnd = 1e28f; }, "size start, size end",
         [](const palParticleSystemInfo& i) {
             EXPECT_EQ(i.fSizeStart, 100.0f);
             EXPECT_EQ(i.fSizeEnd, 100.0f);
         }},
        {"negative size", [](palParticleSystemInfo& i) { i.fSizeEnd = -3.0f; }, "size end",
         [](const palParticleSystemInfo& i) { EXPECT_EQ(i.fSizeEnd, 0.0f); }},
        {"emission 1.5e9", [](palParticleSystemInfo& i) { i.nEmission = 1500000000; }, "emission",
         [](const palParticleSystemInfo& i) { EXPECT_EQ(i.nEmission, 1000); }},
        {"emission 2^31-1", [](palParticleSystemInfo& i) { i.nEmission = 2147483647; }, "emission",
         [](const palParticleSystemInfo& i) { EXPECT_EQ(i.nEmission, 1000); }},
        {"negative emission", [](palParticleSystemInfo& i) { i.nEmission = -5; }, "emission",
         [](const palParticleSystemInfo& i) { EXPECT_EQ(i.nEmission, 0); }},
        {"not a number and infinite", [](palParticleSystemInfo& i) {
             i.fSpeedMax = std::nanf("");
             i.fGravityMin = -INFINITY;
         }, "speed max, gravity min", [](const palParticleSystemInfo& i) {
             EXPECT_EQ(i.fSpeedMax, 0.0f);
             // NaN becomes 0, and negative infinity becomes the lower bound -1e6.
             EXPECT_EQ(i.fGravityMin, -1.0e6f);
         }},
        {"fractions and colours", [](palParticleSystemInfo& i) {
             i.fSizeVar = 2.0f;
             i.colColorStart = palColorRGB(-7.0f, 1.5f, 0.5f, 0.5f);
         }, "size variation, colour start", [](const palParticleSystemInfo& i) {
             EXPECT_EQ(i.fSizeVar, 1.0f);
             // Only the out-of-range components change: red -7 is brought up to -1 and green 1.5
             // down to 1.
             EXPECT_EQ(i.colColorStart.r, -1.0f);  // still alpha-only colouring
             EXPECT_EQ(i.colColorStart.g, 1.0f);
         }},
    };
    for (const Case& c : cases) {
        // One file name for every case: each case is a run of its own, as a
        // file is reported once a run.
        testsupport::DamageReports reports;
        palParticleSystemInfo info = SteadyInfo(1000, -1, 10);
        c.damage(info);
        uint8_t bytes[PARTICLE_PRESET_SIZE];
        // The file is written by palWriteParticlePreset, so the damage comes from the values
        // alone, never from the layout.
        palWriteParticlePreset(info, bytes);
        const std::string path = dir.Put("damaged.psi", std::string(reinterpret_cast<char*>(bytes), sizeof bytes));

        palParticleSystem system(path.c_str(), nullptr);
        c.check(system.info);
        // An empty named list means the case expects no report at all. Otherwise the report must
        // be "clamped: " followed by the named fields in order.
        EXPECT_TRUE(reports.TookOnly(path, *c.named ? std::string("clamped: ") + c.named : "")) << c.what;
    }
}

// A preset is its 128-byte record: only that is read, however large the
// file (a sparse file of several gigabytes costs no more), and what follows
// is reported with any other damage of the file, in one report.
TEST(ParticleSystemTest, APresetLongerThanItsRecordLoadsTheRecordAndIsReported)
{
    TempDir dir;
    struct Case {
        const char* what;
        std::uint64_t size;
        // When true, fSizeStart is set to 1e28 so that clamping adds to the length report.
        bool huge;             // sizes in the record clamped too
        const char* problem;   // a part of the one report; empty: no report
    } cases[] = {
        {"the record alone", 128, false, ""},
        {"one byte more", 129, false, "is 129 bytes, longer than 128; only the first 128 are used"},
        {"5 GiB", 5ull << 30, false, "is 5368709120 bytes, longer than 128"},
        {"5 GiB and clamped", 5ull << 30, true, "is 5368709120 bytes, longer than 128; only the first 128 are "
                                                "used; particle preset values out of range, clamped: size start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::DamageReports reports;
        palParticleSystemInfo info = SteadyInfo(321, -1, 10);
        if (c.huge)
            info.fSizeStart = 1e28f;
        uint8_t bytes[PARTICLE_PRESET_SIZE];
        palWriteParticlePreset(info, bytes);
        const std::string path = dir.Put("long.psi", std::string(reinterpret_cast<char*>(bytes), sizeof bytes));
        // truncate grows the file with zero bytes after the record: 5ull << 30 is 5368709120
        // bytes, and a sparse file holds them.
        ASSERT_EQ(0, ::truncate(path.c_str(), static_cast<off_t>(c.size)));

        palParticleSystem system(path.c_str(), nullptr);
        EXPECT_EQ(321, system.info.nEmission);
        EXPECT_EQ(10.0f, system.info.fParticleLifeMax);
        // Either the SteadyInfo size of 1 or the clamped 100, read from the first 128 bytes
        // whatever the file's length.
        EXPECT_EQ(c.huge ? 100.0f : 1.0f, system.info.fSizeStart);
        EXPECT_TRUE(reports.TookOnly(path, c.problem));
    }
}

TEST(ParticleSystemTest, ShortPresetIsReportedOnce)
{
    TempDir dir;
    testsupport::DamageReports reports;
    // Forty zero bytes: too short to be a record, and the one report must name that size.
    const std::string path = dir.Put("short.psi", std::string(40, '\0'));
    palParticleSystem system(path.c_str(), nullptr);
    EXPECT_TRUE(reports.TookOnly(path, "40 bytes"));
}

} // namespace
