// Feeds arbitrary bytes to the particle preset reader. Short input must be
// refused; a record must write back as it was read, except for the sprite
// word and the padding (written as 0) and the flag (written as 0 or 1). A
// system with the parameters read then runs a few frames: whatever the
// numbers, nothing may go out of bounds or convert out of range.
#include "platform/ParticlePreset.h"
#include "platform/ParticleSystem.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

bool SameFloatBits(const uint8_t* a, const uint8_t* b)
{
    if (std::memcmp(a, b, 4) == 0)
        return true;
    float x, y;
    std::memcpy(&x, a, 4);
    std::memcpy(&y, b, 4);
    return std::isnan(x) && std::isnan(y);  // a NaN's payload may be quieted on the way
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    palParticleSystemInfo info;
    std::memset(static_cast<void*>(&info), 0, sizeof info);
    bool read = palReadParticlePreset(data, size, &info);
    if (read != (size >= PARTICLE_PRESET_SIZE))
        std::abort();
    if (!read)
        return 0;

    uint8_t written[PARTICLE_PRESET_SIZE];
    palWriteParticlePreset(info, written);
    for (std::size_t offset = 0; offset < PARTICLE_PRESET_SIZE; offset += 4) {
        bool ok;
        if (offset == 0)
            ok = std::memcmp(written, "\0\0\0\0", 4) == 0;
        else if (offset == 4)
            ok = std::memcmp(written + 4, data + 4, 4) == 0;
        else if (offset == 28)
            ok = written[28] == (data[28] != 0) && std::memcmp(written + 29, "\0\0\0", 3) == 0;
        else
            ok = SameFloatBits(written + offset, data + offset);
        if (!ok)
            std::abort();
    }

    info.sprite = nullptr;
    palParticleSystem system(&info);
    system.TrackBoundingBox(true);
    system.FireAt(100.0f, 100.0f);
    for (int frame = 0; frame < 4; ++frame) {
        system.Update(0.05f);
        system.MoveTo(100.0f + frame * 10.0f, 100.0f);
        if (system.GetParticlesAlive() < 0 || system.GetParticlesAlive() > MAX_PARTICLES)
            std::abort();
    }
    system.Render();
    return 0;
}
