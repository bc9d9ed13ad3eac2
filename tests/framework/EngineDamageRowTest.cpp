// Damage the readers below the game's log find reaches the game's log as a
// Warning row while an engine exists.

#include <gtest/gtest.h>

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

TEST(EngineDamageRowTest, ADamagedFileGivesOneWarningRowNamingIt)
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
    {
        TIRQFramework::CEngine engine;
        palParticleSystem system(path.c_str(), nullptr);
    }
    const std::string row = std::string(LOG_LEVEL_WARNING) + dir.Path() +
                            "/spark&lt;s&gt;.psi: particle preset values out of range, clamped: "
                            "emission, size start, size end";
    EXPECT_EQ(CountOf(log.Text(), row), 1) << log.Text();

    // Without an engine there is no log to write to.
    palParticleSystem system(path.c_str(), nullptr);
    EXPECT_EQ(CountOf(log.Text(), "particle preset values out of range"), 1);
}

}  // namespace
