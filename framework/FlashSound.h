#pragma once
// Plays an SWF movie's event sounds on the engine's audio device.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "framework/FlashSoundSource.h"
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
    // Mixed here, so a script's change reaches sounds already playing.
    void SetLevels(uint16_t id, const swf::SoundLevels& levels) override;
    void SetVolume(float volume);

    // Sounds still playing.
    int PlayingCount();

private:
    void Prune();

    struct Playing
    {
        uint16_t id;
        host::OutputStreamPtr stream;
        std::shared_ptr<CFlashSoundLevels> levels;
    };

    host::AudioDevicePtr m_device;
    std::vector<Playing> m_streams;
    float m_volume = 1.0f;
};

}  // namespace TIRQFramework
