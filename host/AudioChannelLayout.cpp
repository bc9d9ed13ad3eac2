/*
 * Maps a channel count to a speaker for each channel, in Vorbis or WAVE order, and turns such a
 * speaker list into a matrix of down-mix weights. StereoShare gives each speaker's left and right
 * share. DownMixWeights writes those shares into an output-major matrix, averaging them for mono
 * output. It then scales the whole matrix down when one output's weights sum past 1.
 * VorbisDownMixWeights chains the Vorbis layout into that matrix.
 */
#include "host/AudioChannelLayout.h"

#include <algorithm>

namespace host {

namespace {

// Past 8 channels only the first two have a known place: the sides.
std::vector<Speaker> FrontPairOnly(int channels)
{
    // Slots 0 and 1 get the sides; every later slot stays Unused, which StereoShare gives no
    // share, so those channels drop out of a down-mix.
    std::vector<Speaker> speakers(static_cast<std::size_t>(channels), Speaker::Unused);
    speakers[0] = Speaker::Left;
    speakers[1] = Speaker::Right;
    return speakers;
}

// 1/sqrt(2), the amplitude factor of -3 dB.
constexpr float kMinus3dB = 0.70710678f;

// {left, right} share of one speaker.
void StereoShare(Speaker speaker, float& left, float& right)
{
    // Each enumerator has a case, so both shares are set for every speaker.
    switch (speaker) {
    case Speaker::Left: left = 1.0f, right = 0.0f; break;
    case Speaker::Right: left = 0.0f, right = 1.0f; break;
    case Speaker::Centre: left = right = kMinus3dB; break;
    case Speaker::LeftSurround: left = kMinus3dB, right = 0.0f; break;
    case Speaker::RightSurround: left = 0.0f, right = kMinus3dB; break;
    case Speaker::RearCentre: left = right = 0.5f; break;
    case Speaker::Lfe:
    case Speaker::Unused: left = right = 0.0f; break;
    }
}

}  // namespace

std::vector<Speaker> VorbisSpeakers(int channels)
{
    using S = Speaker;
    switch (channels) {
    case 1: return {S::Centre};
    case 2: return {S::Left, S::Right};
    case 3: return {S::Left, S::Centre, S::Right};
    case 4: return {S::Left, S::Right, S::LeftSurround, S::RightSurround};
    case 5: return {S::Left, S::Centre, S::Right, S::LeftSurround, S::RightSurround};
    case 6: return {S::Left, S::Centre, S::Right, S::LeftSurround, S::RightSurround, S::Lfe};
    case 7: return {S::Left, S::Centre, S::Right, S::LeftSurround, S::RightSurround, S::RearCentre, S::Lfe};
    case 8:
        // Side and rear pairs both map to the surround speakers, so each pair reaches its own side
        // at -3 dB.
        return {S::Left, S::Centre, S::Right, S::LeftSurround, S::RightSurround, S::LeftSurround, S::RightSurround,
                S::Lfe};
    default: return FrontPairOnly(channels);
    }
}

std::vector<Speaker> WaveSpeakers(int channels)
{
    using S = Speaker;
    switch (channels) {
    case 1: return {S::Centre};
    case 2: return {S::Left, S::Right};
    // WAVE keeps the front pair first, so the centre comes third here but second in the Vorbis
    // order.
    case 3: return {S::Left, S::Right, S::Centre};
    case 4: return {S::Left, S::Right, S::LeftSurround, S::RightSurround};
    case 5: return {S::Left, S::Right, S::Centre, S::LeftSurround, S::RightSurround};
    case 6: return {S::Left, S::Right, S::Centre, S::Lfe, S::LeftSurround, S::RightSurround};
    case 7: return {S::Left, S::Right, S::Centre, S::Lfe, S::RearCentre, S::LeftSurround, S::RightSurround};
    case 8:
        return {S::Left, S::Right, S::Centre, S::Lfe, S::LeftSurround, S::RightSurround, S::LeftSurround,
                S::RightSurround};
    default: return FrontPairOnly(channels);
    }
}

int PlayedChannelCount(int channels)
{
    return std::min(channels, 2);
}

std::vector<float> DownMixWeights(const std::vector<Speaker>& speakers, int outputChannels)
{
    const int inputChannels = static_cast<int>(speakers.size());
    // Output-major: row `out` holds inputChannels weights, the layout that Push reads through
    // weights_.data() + c * in.
    std::vector<float> weights(static_cast<std::size_t>(inputChannels * outputChannels), 0.0f);
    if (inputChannels == 1) {
        // Mono plays whole on every output channel.
        std::fill(weights.begin(), weights.end(), 1.0f);
        return weights;
    }
    std::vector<float> sums(static_cast<std::size_t>(outputChannels), 0.0f);
    for (int in = 0; in < inputChannels; ++in) {
        float left = 0.0f;
        float right = 0.0f;
        StereoShare(speakers[static_cast<std::size_t>(in)], left, right);
        if (outputChannels == 1) {
            // Mono output takes the mean of the two shares: Centre gives (0.707 + 0.707) / 2 =
            // 0.707, Left gives 0.5.
            weights[static_cast<std::size_t>(in)] = (left + right) / 2;
        } else {
            weights[static_cast<std::size_t>(in)] = left;
            weights[static_cast<std::size_t>(inputChannels + in)] = right;
        }
        for (int out = 0; out < outputChannels; ++out)
            sums[static_cast<std::size_t>(out)] += weights[static_cast<std::size_t>(out * inputChannels + in)];
    }
    // The same full-scale sample on every channel must stay within full
    // scale: the heavier side weighs 1, the other keeps its balance to it.
    const float heaviest = *std::max_element(sums.begin(), sums.end());
    // Example, five Vorbis channels into stereo: the left sum is L 1 + C 0.707 + SL 0.707 = 2.414,
    // so every weight is divided by 2.414, leaving L 0.414 and C 0.293; plain stereo sums to 1 and
    // stays as is.
    if (heaviest > 1.0f)
        for (float& weight : weights)
            weight /= heaviest;
    return weights;
}

std::vector<float> VorbisDownMixWeights(int inputChannels, int outputChannels)
{
    return DownMixWeights(VorbisSpeakers(inputChannels), outputChannels);
}

}  // namespace host
