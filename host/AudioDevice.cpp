#include "host/AudioDevice.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>

#include "host/AudioFeeder.h"
#include "host/AudioMemoryVoice.h"
#include "host/AudioMixer.h"
#include "host/AudioStreamedVoice.h"

namespace host {

namespace {
constexpr int PreferredRate = 44100;
constexpr Uint16 CallbackFrames = 1024;  // about 23 ms at 44.1 kHz
// Well below what a ring holds ahead, so a settled ring never runs dry.
constexpr std::size_t HandMixFrames = 1024;
std::atomic<bool> audioClockHeld{false};
}  // namespace

class AudioDevice {
public:
    AudioDevice() = default;
    ~AudioDevice()
    {
        if (id_ != 0)
            SDL_CloseAudioDevice(id_);  // waits for a running callback
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Called once, right after construction, with the audio subsystem
    // initialised. False when no output device opens.
    bool Open()
    {
        SDL_AudioSpec wanted{};
        wanted.freq = PreferredRate;
        wanted.format = AUDIO_F32SYS;
        wanted.channels = 2;
        wanted.samples = CallbackFrames;
        wanted.callback = &AudioDevice::Callback;
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        // SDL opens devices paused, so no callback runs before the mixer exists.
        id_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (id_ == 0)
            return false;
        mixer_ = std::make_unique<AudioMixer>(obtained.freq);
        SDL_PauseAudioDevice(id_, 0);
        return true;
    }

    AudioMixer& Mixer() { return *mixer_; }
    AudioFeeder& Feeder() { return feeder_; }

private:
    static void Callback(void* user, Uint8* stream, int bytes)
    {
        if (audioClockHeld) {
            std::memset(stream, 0, static_cast<std::size_t>(bytes));  // 0.0f in every sample
            return;
        }
        static_cast<AudioDevice*>(user)->mixer_->Mix(reinterpret_cast<float*>(stream),
                                                     static_cast<std::size_t>(bytes) / (2 * sizeof(float)));
    }

    SDL_AudioDeviceID id_ = 0;
    std::unique_ptr<AudioMixer> mixer_;
    AudioFeeder feeder_;
};

AudioDevicePtr OpenAudioDevice()
{
    static std::mutex openLock;
    static std::weak_ptr<AudioDevice> openDevice;
    std::lock_guard<std::mutex> guard(openLock);
    if (AudioDevicePtr device = openDevice.lock())
        return device;

    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return nullptr;
    auto device = std::make_shared<AudioDevice>();  // quits the subsystem again when it dies
    if (!device->Open())
        return nullptr;
    openDevice = device;
    return device;
}

OutputStreamPtr OpenSound(const AudioDevicePtr& device, const SampleSourcePtr& source, bool streaming)
{
    if (!device || !source)
        return nullptr;
    std::shared_ptr<AudioVoice> voice;
    if (streaming)
        voice = std::make_shared<AudioStreamedVoice>(device->Mixer(), device->Feeder(), source);
    else
        voice = AudioMemoryVoice::Decode(device->Mixer(), *source);
    if (!voice)
        return nullptr;
    // The stream holds the device, so the mixer outlives every voice on it.
    return OutputStreamPtr(voice.get(), [voice, owner = AudioDevicePtr(device)](OutputStream*) mutable {
        voice.reset();
        owner.reset();
    });
}

void HoldAudioClock(bool held)
{
    audioClockHeld = held;
}

void MixByHand(const AudioDevicePtr& device, float* out, std::size_t frameCount)
{
    for (std::size_t done = 0; done < frameCount;) {
        const std::size_t count = std::min(HandMixFrames, frameCount - done);
        device->Feeder().WaitUntilSettled();
        device->Mixer().Mix(out + done * 2, count);
        done += count;
    }
}

int GetDeviceRate(const AudioDevicePtr& device)
{
    return device->Mixer().GetDeviceRate();
}

}  // namespace host
