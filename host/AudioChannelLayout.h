#pragma once
// How the channels of a sound fold into mono or stereo. Vorbis orders its
// channels by count: 3 is L C R; 4 is FL FR RL RR; 5 is FL C FR RL RR; 6
// adds LFE; 7 is FL C FR SL SR RC LFE; 8 is FL C FR SL SR RL RR LFE. WAVE
// files without a channel map put the front pair first: FL FR C LFE RL RR
// SL SR. More than 8 have no set meaning.

#include <vector>

namespace host {

enum class Speaker { Left, Right, Centre, LeftSurround, RightSurround, RearCentre, Lfe, Unused };

// The speaker of each channel, in the stream's order.
std::vector<Speaker> VorbisSpeakers(int channels);
std::vector<Speaker> WaveSpeakers(int channels);

// The sound's own channel count for a stream of `channels`: mono and stereo
// stay as they are, more fold into stereo.
int PlayedChannelCount(int channels);

// weights[out * inputChannels + in]: how much of input channel `in` goes
// into output channel `out` (outputChannels 1 or 2). Each side takes its
// own channels whole and the centre and the surrounds at -3 dB, as a
// listener between two speakers hears them; LFE is left out. Mono is the
// mean of the two sides. Beyond 8 channels the first two are the sides.
// Where one output's weights add up to more than 1, all are scaled down
// alike, so a sound within full scale stays within it.
std::vector<float> DownMixWeights(const std::vector<Speaker>& speakers, int outputChannels);
std::vector<float> VorbisDownMixWeights(int inputChannels, int outputChannels);

}  // namespace host
