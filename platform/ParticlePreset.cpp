#include "platform/ParticlePreset.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

// Field offsets of the file record.
enum Offset : std::size_t {
    SPRITE = 0,  // a 32-bit pointer in the old layout: written as 0, never read
    EMISSION = 4,
    LIFETIME = 8,
    PARTICLE_LIFE_MIN = 12,
    PARTICLE_LIFE_MAX = 16,
    DIRECTION = 20,
    SPREAD = 24,
    RELATIVE = 28,
    SPEED_MIN = 32,
    SPEED_MAX = 36,
    GRAVITY_MIN = 40,
    GRAVITY_MAX = 44,
    RADIAL_MIN = 48,
    RADIAL_MAX = 52,
    TANGENTIAL_MIN = 56,
    TANGENTIAL_MAX = 60,
    SIZE_START = 64,
    SIZE_END = 68,
    SIZE_VAR = 72,
    SPIN_START = 76,
    SPIN_END = 80,
    SPIN_VAR = 84,
    COLOR_START = 88,
    COLOR_END = 104,
    COLOR_VAR = 120,
    ALPHA_VAR = 124,
};

uint32_t ReadWord(const uint8_t* record, std::size_t offset)
{
    const uint8_t* p = record + offset;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void WriteWord(uint8_t* record, std::size_t offset, uint32_t word)
{
    uint8_t* p = record + offset;
    p[0] = uint8_t(word);
    p[1] = uint8_t(word >> 8);
    p[2] = uint8_t(word >> 16);
    p[3] = uint8_t(word >> 24);
}

float ReadFloat(const uint8_t* record, std::size_t offset)
{
    uint32_t word = ReadWord(record, offset);
    float value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

void WriteFloat(uint8_t* record, std::size_t offset, float value)
{
    uint32_t word;
    std::memcpy(&word, &value, sizeof word);
    WriteWord(record, offset, word);
}

palColorRGB ReadColor(const uint8_t* record, std::size_t offset)
{
    return palColorRGB(ReadFloat(record, offset), ReadFloat(record, offset + 4), ReadFloat(record, offset + 8),
                       ReadFloat(record, offset + 12));
}

void WriteColor(uint8_t* record, std::size_t offset, const palColorRGB& colour)
{
    WriteFloat(record, offset, colour.r);
    WriteFloat(record, offset + 4, colour.g);
    WriteFloat(record, offset + 8, colour.b);
    WriteFloat(record, offset + 12, colour.a);
}

} // namespace

bool palReadParticlePreset(const void* data, std::size_t size, palParticleSystemInfo* info)
{
    if (data == nullptr || size < PARTICLE_PRESET_SIZE)
        return false;
    const uint8_t* record = static_cast<const uint8_t*>(data);
    info->nEmission = int32_t(ReadWord(record, EMISSION));
    info->fLifetime = ReadFloat(record, LIFETIME);
    info->fParticleLifeMin = ReadFloat(record, PARTICLE_LIFE_MIN);
    info->fParticleLifeMax = ReadFloat(record, PARTICLE_LIFE_MAX);
    info->fDirection = ReadFloat(record, DIRECTION);
    info->fSpread = ReadFloat(record, SPREAD);
    info->bRelative = record[RELATIVE] != 0;
    info->fSpeedMin = ReadFloat(record, SPEED_MIN);
    info->fSpeedMax = ReadFloat(record, SPEED_MAX);
    info->fGravityMin = ReadFloat(record, GRAVITY_MIN);
    info->fGravityMax = ReadFloat(record, GRAVITY_MAX);
    info->fRadialAccelMin = ReadFloat(record, RADIAL_MIN);
    info->fRadialAccelMax = ReadFloat(record, RADIAL_MAX);
    info->fTangentialAccelMin = ReadFloat(record, TANGENTIAL_MIN);
    info->fTangentialAccelMax = ReadFloat(record, TANGENTIAL_MAX);
    info->fSizeStart = ReadFloat(record, SIZE_START);
    info->fSizeEnd = ReadFloat(record, SIZE_END);
    info->fSizeVar = ReadFloat(record, SIZE_VAR);
    info->fSpinStart = ReadFloat(record, SPIN_START);
    info->fSpinEnd = ReadFloat(record, SPIN_END);
    info->fSpinVar = ReadFloat(record, SPIN_VAR);
    info->colColorStart = ReadColor(record, COLOR_START);
    info->colColorEnd = ReadColor(record, COLOR_END);
    info->fColorVar = ReadFloat(record, COLOR_VAR);
    info->fAlphaVar = ReadFloat(record, ALPHA_VAR);
    return true;
}

void palWriteParticlePreset(const palParticleSystemInfo& info, uint8_t out[PARTICLE_PRESET_SIZE])
{
    std::memset(out, 0, PARTICLE_PRESET_SIZE);
    WriteWord(out, EMISSION, uint32_t(info.nEmission));
    WriteFloat(out, LIFETIME, info.fLifetime);
    WriteFloat(out, PARTICLE_LIFE_MIN, info.fParticleLifeMin);
    WriteFloat(out, PARTICLE_LIFE_MAX, info.fParticleLifeMax);
    WriteFloat(out, DIRECTION, info.fDirection);
    WriteFloat(out, SPREAD, info.fSpread);
    out[RELATIVE] = info.bRelative ? 1 : 0;
    WriteFloat(out, SPEED_MIN, info.fSpeedMin);
    WriteFloat(out, SPEED_MAX, info.fSpeedMax);
    WriteFloat(out, GRAVITY_MIN, info.fGravityMin);
    WriteFloat(out, GRAVITY_MAX, info.fGravityMax);
    WriteFloat(out, RADIAL_MIN, info.fRadialAccelMin);
    WriteFloat(out, RADIAL_MAX, info.fRadialAccelMax);
    WriteFloat(out, TANGENTIAL_MIN, info.fTangentialAccelMin);
    WriteFloat(out, TANGENTIAL_MAX, info.fTangentialAccelMax);
    WriteFloat(out, SIZE_START, info.fSizeStart);
    WriteFloat(out, SIZE_END, info.fSizeEnd);
    WriteFloat(out, SIZE_VAR, info.fSizeVar);
    WriteFloat(out, SPIN_START, info.fSpinStart);
    WriteFloat(out, SPIN_END, info.fSpinEnd);
    WriteFloat(out, SPIN_VAR, info.fSpinVar);
    WriteColor(out, COLOR_START, info.colColorStart);
    WriteColor(out, COLOR_END, info.colColorEnd);
    WriteFloat(out, COLOR_VAR, info.fColorVar);
    WriteFloat(out, ALPHA_VAR, info.fAlphaVar);
}

namespace {

// The system holds 500 particles; a second's emission beyond twice that only
// keeps it full.
const int MAX_EMISSION = 1000;
// Sizes scale the sprite: a hundredfold covers the screen many times over.
const float MAX_SIZE = 100.0f;
// Times, speeds, accelerations, spins and angles: far beyond any real use,
// yet safely finite in every product the update forms.
const float MAX_AMOUNT = 1.0e6f;

// Brings value into [low, high]; not a number becomes the value of the range
// nearest zero. True when the value changed.
bool Fit(float& value, float low, float high)
{
    const float kept = std::isnan(value) ? std::min(std::max(0.0f, low), high) : std::min(std::max(value, low), high);
    const bool changed = std::isnan(value) || kept != value;
    value = kept;
    return changed;
}

// Collects the names of the fields that were changed.
class Clamper {
public:
    void Clamp(float& value, float low, float high, const char* name)
    {
        if (Fit(value, low, high))
            Changed(name);
    }
    void Amount(float& value, const char* name) { Clamp(value, -MAX_AMOUNT, MAX_AMOUNT, name); }
    void Fraction(float& value, const char* name) { Clamp(value, 0.0f, 1.0f, name); }
    void Colour(palColorRGB& colour, float lowestRed, const char* name)
    {
        // Every component is fitted, whichever were out of range.
        bool changed = Fit(colour.r, lowestRed, 1.0f);
        for (float* component : {&colour.g, &colour.b, &colour.a})
            changed = Fit(*component, 0.0f, 1.0f) || changed;
        if (changed)
            Changed(name);
    }
    void Changed(const char* name) { names_ += (names_.empty() ? "" : ", ") + std::string(name); }
    const std::string& Names() const { return names_; }

private:
    std::string names_;
};

} // namespace

std::string palClampParticlePreset(palParticleSystemInfo* info)
{
    Clamper c;
    if (info->nEmission < 0 || info->nEmission > MAX_EMISSION) {
        info->nEmission = std::min(std::max(info->nEmission, 0), MAX_EMISSION);
        c.Changed("emission");
    }
    c.Clamp(info->fLifetime, -1.0f, MAX_AMOUNT, "lifetime");
    c.Clamp(info->fParticleLifeMin, 0.0f, MAX_AMOUNT, "particle life min");
    c.Clamp(info->fParticleLifeMax, 0.0f, MAX_AMOUNT, "particle life max");
    c.Amount(info->fDirection, "direction");
    c.Amount(info->fSpread, "spread");
    c.Amount(info->fSpeedMin, "speed min");
    c.Amount(info->fSpeedMax, "speed max");
    c.Amount(info->fGravityMin, "gravity min");
    c.Amount(info->fGravityMax, "gravity max");
    c.Amount(info->fRadialAccelMin, "radial acceleration min");
    c.Amount(info->fRadialAccelMax, "radial acceleration max");
    c.Amount(info->fTangentialAccelMin, "tangential acceleration min");
    c.Amount(info->fTangentialAccelMax, "tangential acceleration max");
    c.Clamp(info->fSizeStart, 0.0f, MAX_SIZE, "size start");
    c.Clamp(info->fSizeEnd, 0.0f, MAX_SIZE, "size end");
    c.Fraction(info->fSizeVar, "size variation");
    c.Amount(info->fSpinStart, "spin start");
    c.Amount(info->fSpinEnd, "spin end");
    c.Fraction(info->fSpinVar, "spin variation");
    // A negative red of the start colour selects alpha-only colouring.
    c.Colour(info->colColorStart, -1.0f, "colour start");
    c.Colour(info->colColorEnd, 0.0f, "colour end");
    c.Fraction(info->fColorVar, "colour variation");
    c.Fraction(info->fAlphaVar, "alpha variation");
    return c.Names();
}
