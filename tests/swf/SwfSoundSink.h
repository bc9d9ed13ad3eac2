#pragma once
// A sound sink that records what the player asks of it.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "swf/Sound.h"
#include "swf/SoundLevels.h"

namespace swftest {

struct SinkCall {
    std::string what; // "start", "stop" or "stop all"
    uint16_t id = 0;
    int rate = 0, channels = 0, loops = 0;
    bool noMultiple = false;
    std::vector<int16_t> samples;
};

struct RecordingSink : swf::SoundSink {
    std::vector<SinkCall> calls;
    std::vector<std::pair<uint16_t, swf::SoundLevels>> levels; // each time the sink is told them

    void StartSound(uint16_t id, const swf::SoundCharacter& s, int loops, bool noMultiple) override
    {
        calls.push_back({"start", id, s.rate, s.channels, loops, noMultiple,
                         s.samples ? *s.samples : std::vector<int16_t>()});
    }
    void StopSound(uint16_t id) override { calls.push_back({"stop", id}); }
    void StopAllSounds() override { calls.push_back({"stop all"}); }
    void SetLevels(uint16_t id, const swf::SoundLevels& l) override { levels.emplace_back(id, l); }
};

} // namespace swftest
