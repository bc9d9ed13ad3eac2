#pragma once
// The audio output: the system's default device, driven through SDL's
// audio callback, which mixes every playing stream opened on it. Streams
// keep their device alive.

#include <cstddef>
#include <memory>

#include "host/AudioSampleSource.h"
#include "host/AudioStream.h"

namespace host {

class AudioDevice;
using AudioDevicePtr = std::shared_ptr<AudioDevice>;

// Opens the default output device; empty when the system has none (no
// driver, no sound card). While a device is open, opening again returns
// the same device.
AudioDevicePtr OpenAudioDevice();

// A stream playing the source on the device. Not streaming: the source is
// decoded whole into memory now. Streaming: the stream takes the source
// over and decodes it while playing. Empty when the device or source is
// missing, or the source yields no sound.
OutputStreamPtr OpenSound(const AudioDevicePtr& device, const SampleSourcePtr& source, bool streaming);

// For tests, whose timing must not depend on how busy the machine is:
// while the audio clock is held, every device plays silence by itself and
// its streams move only when MixByHand mixes them.
void HoldAudioClock(bool held);

// Mixes the device's next frameCount frames (interleaved stereo floats at
// the device's rate) into out, as the device's own output would, with the
// streamed voices decoded ahead as far as they go first, so none runs dry.
void MixByHand(const AudioDevicePtr& device, float* out, std::size_t frameCount);

// Output frames a second.
int GetDeviceRate(const AudioDevicePtr& device);

}  // namespace host
