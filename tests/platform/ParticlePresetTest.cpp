/*
 * Checks the 128-byte particle preset format against a record laid out by hand, not by the writer.
 * Each entry in the float table pairs a file offset, a distinct value and a member pointer, so one
 * loop can both write and check every float field. PutWord and PutFloat store little-endian words
 * at given offsets. The tests read every field while keeping the caller's sprite, write records
 * back byte for byte with the pointer zeroed, and refuse short or null input without touching the
 * target.
 */
#include "platform/ParticlePreset.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A record built byte by byte at the file format's offsets, independent of the
// writer: one float per field, all different, and the flag set.
struct FloatField {
    // Byte position of the field in the record.
    std::size_t offset;
    float value;
    // Member pointer, applied as info.*field when the read-back result is checked.
    float palParticleSystemInfo::*field;
};

// Every value differs from every other, so a field read from the wrong offset fails. The gaps hold
// the sprite word (0), the emission (4), the flag byte (28) and the two colours (88 to 119).
const FloatField FLOAT_FIELDS[] = {
    {8, 2.5f, &palParticleSystemInfo::fLifetime},
    {12, 0.75f, &palParticleSystemInfo::fParticleLifeMin},
    {16, 1.25f, &palParticleSystemInfo::fParticleLifeMax},
    {20, 3.0f, &palParticleSystemInfo::fDirection},
    {24, 0.5f, &palParticleSystemInfo::fSpread},
    {32, 10.0f, &palParticleSystemInfo::fSpeedMin},
    {36, 20.0f, &palParticleSystemInfo::fSpeedMax},
    {40, -1.0f, &palParticleSystemInfo::fGravityMin},
    {44, 9.5f, &palParticleSystemInfo::fGravityMax},
    {48, -3.0f, &palParticleSystemInfo::fRadialAccelMin},
    {52, 3.5f, &palParticleSystemInfo::fRadialAccelMax},
    {56, -4.0f, &palParticleSystemInfo::fTangentialAccelMin},
    {60, 4.5f, &palParticleSystemInfo::fTangentialAccelMax},
    {64, 1.5f, &palParticleSystemInfo::fSizeStart},
    {68, 0.25f, &palParticleSystemInfo::fSizeEnd},
    {72, 0.125f, &palParticleSystemInfo::fSizeVar},
    {76, 6.0f, &palParticleSystemInfo::fSpinStart},
    {80, -6.0f, &palParticleSystemInfo::fSpinEnd},
    {84, 0.375f, &palParticleSystemInfo::fSpinVar},
    {120, 0.625f, &palParticleSystemInfo::fColorVar},
    {124, 0.875f, &palParticleSystemInfo::fAlphaVar},
};

// The negative red must come through unchanged.
const float COLOUR_START[4] = {-1.0f, 0.2f, 0.3f, 0.4f};
const float COLOUR_END[4] = {0.5f, 0.6f, 0.7f, 0.8f};

// Stores the word little-endian, low byte first: 250 gives the bytes FA 00 00 00.
void PutWord(std::vector<uint8_t>& record, std::size_t offset, uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        record[offset + i] = uint8_t(word >> (8 * i));
}

void PutFloat(std::vector<uint8_t>& record, std::size_t offset, float value)
{
    uint32_t word;
    // memcpy copies the float's bit pattern without breaking aliasing rules.
    std::memcpy(&word, &value, 4);
    PutWord(record, offset, word);
}

// Bytes that no field covers, such as 29 to 31 after the flag, stay zero.
std::vector<uint8_t> HandMadeRecord(std::size_t size = PARTICLE_PRESET_SIZE)
{
    std::vector<uint8_t> record(size, 0);
    PutWord(record, 0, 0x12345678);  // a stale sprite pointer
    PutWord(record, 4, 250);
    // The one-byte flag that bRelative is read from.
    record[28] = 1;
    for (const FloatField& f : FLOAT_FIELDS)
        PutFloat(record, f.offset, f.value);
    for (int i = 0; i < 4; ++i) {
        PutFloat(record, 88 + 4 * i, COLOUR_START[i]);
        PutFloat(record, 104 + 4 * i, COLOUR_END[i]);
    }
    return record;
}

palParticleSystemInfo ZeroInfo()
{
    palParticleSystemInfo info;
    // The cast to void* keeps the compiler from warning about clearing a type that is not trivial.
    std::memset(static_cast<void*>(&info), 0, sizeof info);
    return info;
}

TEST(ParticlePresetTest, ReadsEveryFieldAtItsOffsetAndIgnoresTheStoredSprite)
{
    palParticleSystemInfo info = ZeroInfo();
    // Points the sprite at the info itself, just as a recognisable non-null value. After the read
    // it must still be this, not the 0x12345678 from the record.
    palSprite* mine = reinterpret_cast<palSprite*>(&info);
    info.sprite = mine;
    // A 200-byte buffer: the extra 72 zero bytes must change nothing.
    std::vector<uint8_t> record = HandMadeRecord(200);  // longer files: only the first 128 bytes count

    ASSERT_TRUE(palReadParticlePreset(record.data(), record.size(), &info));
    EXPECT_EQ(info.sprite, mine);
    EXPECT_EQ(info.nEmission, 250);
    EXPECT_TRUE(info.bRelative);
    for (const FloatField& f : FLOAT_FIELDS)
        EXPECT_EQ(info.*f.field, f.value) << "offset " << f.offset;
    const palColorRGB& start = info.colColorStart;
    const palColorRGB& end = info.colColorEnd;
    EXPECT_EQ((std::vector<float>{start.r, start.g, start.b, start.a}),
              (std::vector<float>(COLOUR_START, COLOUR_START + 4)));
    EXPECT_EQ((std::vector<float>{end.r, end.g, end.b, end.a}), (std::vector<float>(COLOUR_END, COLOUR_END + 4)));
}

TEST(ParticlePresetTest, WrittenRecordReadsBackByteIdentical)
{
    palParticleSystemInfo info = ZeroInfo();
    ASSERT_TRUE(palReadParticlePreset(HandMadeRecord().data(), PARTICLE_PRESET_SIZE, &info));
    // Sets a pointer on purpose, so that the writer has to leave it out of the file.
    info.sprite = reinterpret_cast<palSprite*>(&info);

    uint8_t written[PARTICLE_PRESET_SIZE];
    palWriteParticlePreset(info, written);
    std::vector<uint8_t> expected = HandMadeRecord();
    // The written record equals the hand-made one except for the first word, which becomes zero.
    PutWord(expected, 0, 0);  // no pointer reaches the file
    EXPECT_EQ(std::vector<uint8_t>(written, written + PARTICLE_PRESET_SIZE), expected);

    // A second round trip proves the writer's output is itself a fixed point.
    palParticleSystemInfo again = ZeroInfo();
    ASSERT_TRUE(palReadParticlePreset(written, sizeof written, &again));
    uint8_t rewritten[PARTICLE_PRESET_SIZE];
    palWriteParticlePreset(again, rewritten);
    EXPECT_EQ(0, std::memcmp(written, rewritten, PARTICLE_PRESET_SIZE));
}

TEST(ParticlePresetTest, ShortOrMissingDataIsRefusedAndLeavesTheInfoAlone)
{
    std::vector<uint8_t> record = HandMadeRecord();
    // Sizes 0, 4 and 127 each fall short of a full record, and the zeroed fields must stay zero.
    for (std::size_t size : {std::size_t(0), std::size_t(4), PARTICLE_PRESET_SIZE - 1}) {
        palParticleSystemInfo info = ZeroInfo();
        EXPECT_FALSE(palReadParticlePreset(record.data(), size, &info)) << size;
        EXPECT_EQ(info.nEmission, 0);
        EXPECT_EQ(info.fLifetime, 0.0f);
    }
    palParticleSystemInfo info = ZeroInfo();
    // A null pointer is refused even when the stated size is full.
    EXPECT_FALSE(palReadParticlePreset(nullptr, PARTICLE_PRESET_SIZE, &info));
}

} // namespace
