// Damage the readers below the game's log find reaches the game's log as a
// Warning row while an engine exists.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "Norvane/Core/Log/LogPage.h"
#include "framework/Engine.h"
#include "platform/ParticlePreset.h"
#include "platform/ParticleSystem.h"
#include "support/CountOf.h"
#include "support/LogInTempFolder.h"
#include "support/TempDir.h"

namespace {

// Once per run: a hint loads its preset four times, and a damaged preset
// still gives one row, whichever way its name is spelt; another damaged
// file gets its own, and the next run reports them again.
TEST(EngineDamageRowTest, ADamagedFileGivesOneWarningRowPerRunNamingIt)
{
    TempDir dir;
    testsupport::LogInTempFolder log;
    palParticleSystemInfo info;
    std::memset(static_cast<void*>(&info), 0, sizeof info);
    info.nEmission = 2147483647;
    info.fSizeStart = info.fSizeEnd = 1e28f;
    uint8_t bytes[PARTICLE_PRESET_SIZE];
    palWriteParticlePreset(info, bytes);
    const std::string path = dir.Put("spark<s>.psi", std::string(reinterpret_cast<char*>(bytes), sizeof bytes));
    const std::string shortPath = dir.Put("short.psi", "12345678");
    std::string otherSpelling = path;
    std::replace(otherSpelling.begin(), otherSpelling.end(), '/', '\\');
    otherSpelling.replace(otherSpelling.size() - 3, 3, "PSI");
    const std::string row = std::string(LOG_LEVEL_WARNING) + dir.Path() +
                            "/spark&lt;s&gt;.psi: particle preset values out of range, clamped: "
                            "emission, size start, size end";
    const std::string shortRow = std::string(LOG_LEVEL_WARNING) + dir.Path() + "/short.psi: the particle preset is 8 bytes";
    for (int run = 1; run <= 2; ++run) {
        TIRQFramework::CEngine engine;
        for (int hint = 0; hint < 2; ++hint)
            for (int load = 0; load < 4; ++load) {
                palParticleSystem system(path.c_str(), nullptr);
                palParticleSystem other(shortPath.c_str(), nullptr);
            }
        palParticleSystem system(otherSpelling.c_str(), nullptr);
        EXPECT_NE(0, system.info.nEmission) << "read through the other spelling";
        EXPECT_EQ(CountOf(log.Text(), "particle preset values out of range"), run) << log.Text();
        EXPECT_EQ(CountOf(log.Text(), row), run) << log.Text();
        EXPECT_EQ(CountOf(log.Text(), shortRow), run) << log.Text();
    }

    // Without an engine there is no log to write to.
    palParticleSystem system(path.c_str(), nullptr);
    EXPECT_EQ(CountOf(log.Text(), "particle preset values out of range"), 2);
}

}  // namespace
