#pragma once
// An audio manager on SDL's dummy driver (real mixing, no sound card),
// with generated tone files in a temporary folder and the game log there
// too.

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "Norvane/Engine/Audio/AudioManager.h"
#include "support/AudioFixtures.h"
#include "support/EntityTestSupport.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace testsupport {

class AudioRig {
public:
    AudioRig() { opened_ = manager.OpenDevice(); }

    bool HasDevice() const { return opened_; }

    // Writes a tone file into the folder and returns its path.
    std::string Tone(const std::string& file, const ToneSpec& spec)
    {
        std::string path = dir.Path() + "/" + file;
        return WriteTone(path, spec) ? path : std::string();
    }

    // Updates the manager (or whatever step does) every few milliseconds
    // of real time until done() holds; false when seconds ran out first.
    static bool RunUntil(const std::function<bool()>& done, const std::function<void()>& step, double seconds = 10.0)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
    TempDir dir;
    LogInTempFolder log;
    Norvane::CAudioManager manager;

private:
    bool opened_ = false;
};

}  // namespace testsupport
