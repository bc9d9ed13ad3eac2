#pragma once
// The particle preset file (".psi"): the 128-byte little-endian record of a
// particle system's parameters as it was laid out in a 32-bit program. The
// first four bytes held a sprite pointer; they are written as 0 and ignored
// when read. A one-byte flag at 28 is followed by three bytes of padding.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ParticleSystemInfo.h"

const std::size_t PARTICLE_PRESET_SIZE = 128;

// Fills every field but the sprite from the first 128 bytes of data. False,
// with info untouched, when data is shorter than that.
bool palReadParticlePreset(const void* data, std::size_t size, palParticleSystemInfo* info);

// Brings every value a preset file holds into the range it can mean: counts
// and sizes that cannot be negative, fractions and colours within 0..1, and
// finite amounts no larger than the screen could ever use. Returns the names
// of the fields it changed, separated by ", " (empty when none).
std::string palClampParticlePreset(palParticleSystemInfo* info);

// Writes the 128 bytes of a preset file.
void palWriteParticlePreset(const palParticleSystemInfo& info, uint8_t out[PARTICLE_PRESET_SIZE]);
