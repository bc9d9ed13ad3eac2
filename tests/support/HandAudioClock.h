#pragma once
// The audio clock driven by the test: while one of these lives, devices
// play silence by themselves and streams move only as far as the test
// plays them on, however busy the machine is. Sound time, not wall-clock
// time, bounds every wait.

#include <cmath>
#include <cstddef>
#include <functional>
#include <vector>

#include "host/AudioDevice.h"

namespace testsupport {

class HandAudioClock {
public:
    HandAudioClock() { host::HoldAudioClock(true); }
    ~HandAudioClock() { host::HoldAudioClock(false); }
    HandAudioClock(const HandAudioClock&) = delete;
    HandAudioClock& operator=(const HandAudioClock&) = delete;

    // Plays the device on by this much sound and returns its output:
    // interleaved stereo at the device's rate.
    static std::vector<float> Play(const host::AudioDevicePtr& device, double seconds)
    {
        const auto frames = static_cast<std::size_t>(std::lround(seconds * host::GetDeviceRate(device)));
        std::vector<float> out(frames * 2);
        host::MixByHand(device, out.data(), frames);
        return out;
    }

    // Plays on by stepSeconds at a time, calling step after each, until
    // done() holds; false when that did not come within `seconds` of sound.
    static bool PlayUntil(const host::AudioDevicePtr& device, const std::function<bool()>& done,
                          const std::function<void()>& step, double seconds = 10.0, double stepSeconds = 0.005)
    {
        for (double played = 0.0; !done(); played += stepSeconds) {
            if (played > seconds)
                return false;
            Play(device, stepSeconds);
            step();
        }
        return true;
    }
};

}  // namespace testsupport
