#pragma once
// What a movie's scripts set for the sounds of a clip: a volume and how much
// of each side of a sound goes to each side of the output. The sound sink
// mixes them (see SoundSink).

namespace swf {

struct SoundLevels {
    double volume = 100;                       // percent
    double ll = 100, lr = 0, rl = 0, rr = 100; // percent of the left/right input in the left/right output

    // These levels heard through `outer` (a parent clip's, the movie's).
    SoundLevels Through(const SoundLevels& outer) const;
};

} // namespace swf
