#pragma once
// Plays an SWF movie's event sounds on the engine's audio device.

#include <cstdint>
#include <utility>
#include <vector>

#include "host/AudioDevice.h"
#include "host/AudioStream.h"
#include "swf/Sound.h"

namespace TIRQFramework {

class CFlashSoundSink : public swf::SoundSink
{
public:
    explicit CFlashSoundSink(host::AudioDevicePtr device) : m_device(std::move(device)) {}
    ~CFlashSoundSink() override;

    void StartSound(uint16_t id, const swf::SoundCharacter& sound, int loops, bool noMultiple) override;
    void StopSound(uint16_t id) override;
    void StopAllSounds() override;
    void SetVolume(float volume);

    // Sounds still playing.
    int PlayingCount();

private:
    void Prune();

    host::AudioDevicePtr m_device;
    std::vector<std::pair<uint16_t, host::OutputStreamPtr>> m_streams;
    float m_volume = 1.0f;
};

}  // namespace TIRQFramework
