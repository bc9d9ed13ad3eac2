#pragma once
// Event sounds: DefineSound decoded into 16-bit samples, and the StartSound
// requests of frames. The player hands them to a sink the host gives it.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "swf/Movie.h"

namespace swf {

class BitReader;
struct SoundLevels;

struct SoundCharacter : Character {
    SoundCharacter() : Character(Kind::Sound) {}
    // MP3 data may be kept undecoded until first needed: rate, channels
    // and samples are good only once Decode has returned true.
    mutable int rate = 44100; // frames a second
    mutable int channels = 1;
    mutable std::shared_ptr<const std::vector<int16_t>> samples; // interleaved
    // The length the file gives: frames at the rate of the sound's header
    // (decoding may trim or cut it short). No rate when none is given.
    uint32_t declaredFrames = 0;
    int declaredRate = 0;

    // Decodes kept MP3 data, once, whichever thread asks first (the others
    // wait for it). False with `error` set when no samples came out.
    bool Decode(std::string& error, const std::atomic<bool>* cancel = nullptr) const;
    // Keeps MP3 data for Decode, at most `maxFrames` frames.
    void KeepMp3(const uint8_t* data, size_t size, size_t maxFrames);
    // The samples it holds, or at most will hold once decoded.
    size_t MaxSamples() const;

private:
    mutable std::once_flag decoded_;
    mutable std::vector<uint8_t> mp3_;
    mutable std::string error_;
    size_t maxFrames_ = 0;
};

// Reads a DefineSound body after its id. Uncompressed (either byte order
// as little-endian), ADPCM and MP3 data are decoded, MP3 only when `mp3Now`
// (otherwise it is kept for SoundCharacter::Decode); other formats give
// null with `error` set.
std::unique_ptr<SoundCharacter> ReadSound(BitReader& in, std::string& error, bool mp3Now = true);

// Decodes SWF ADPCM data of `channels` channels; exposed for tests.
std::vector<int16_t> DecodeAdpcm(const uint8_t* data, size_t size, int channels, size_t maxFrames);

// Stream sound: a SoundStreamBlock's data appended to what came before
// (MP3 frames are kept for one decoding at the end), and the whole stream.
void AppendStreamBlock(int format, bool wide, int channels, const uint8_t* data, size_t size,
                       std::vector<int16_t>& samples, std::vector<uint8_t>& mp3);
// MP3 data is decoded only when `mp3Now`, else kept for SoundCharacter::Decode.
std::unique_ptr<SoundCharacter> FinishStreamSound(int format, int rate, int channels, std::vector<int16_t>& samples,
                                                  const std::vector<uint8_t>& mp3, std::string& error,
                                                  bool mp3Now = true);

// The id a timeline's stream sound is started and stopped with.
constexpr uint16_t kStreamSoundId = 0;

// Receives the movie's sound requests.
class SoundSink {
public:
    virtual ~SoundSink() = default;
    // `loops` is how many times to play it (at least 1). With `noMultiple`
    // a sound already playing is not started again.
    virtual void StartSound(uint16_t id, const SoundCharacter& sound, int loops, bool noMultiple) = 0;
    virtual void StopSound(uint16_t id) = 0;
    virtual void StopAllSounds() = 0;
    // Sounds come as stored; the sink mixes them at the levels scripts set,
    // told when a sound starts and whenever they change while it plays.
    virtual void SetLevels(uint16_t id, const SoundLevels& levels) {}
};

} // namespace swf
