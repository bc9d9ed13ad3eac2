#pragma once
// The audio output: the system's default device, driven through SDL's
// audio callback, which mixes every playing stream opened on it. Streams
// keep their device alive.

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

}  // namespace host
