#pragma once
// An audio manager on SDL's dummy driver (real mixing, no sound card),
// with generated tone files in a temporary folder and the game log there
// too.

#include <string>

#include "Norvane/Engine/Audio/AudioManager.h"
#include "support/AudioFixtures.h"
#include "support/LogInTempFolder.h"
#include "support/RunUntil.h"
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

    ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
    TempDir dir;
    LogInTempFolder log;
    Norvane::CAudioManager manager;

private:
    bool opened_ = false;
};

}  // namespace testsupport
